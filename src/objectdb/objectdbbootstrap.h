#pragma once
#include <QString>

// First start of a fresh installation: the repository files do not exist yet
// and CObjectDb never creates them. These make them, each with an empty
// TB_MODEL; a file that already exists is left as it is.

// Creates one repository file (and its folder). True when the file exists
// afterwards; otherwise false with the reason in *error.
bool CreateObjectDbFile(const QString& path, QString* error = nullptr);

// The three files named by the option table ("Global DB Path",
// "Master DB Path", "Slave DB Path"). True when all of them exist afterwards.
bool CreateObjectDbFiles();
