#pragma once
// Short scripts as handset testers write them, made from word lists: Korean
// in CP949 beside the names of keys, screens and parts, and UTF-8 comments in
// the European languages with their ordinals and single accented words.
#include "common/textcodec.h"

#include <QString>
#include <vector>

namespace scriptcorpus {

struct Script {
    QString text;
    StoredEncoding encoding; // Cp949 or Utf8
};

std::vector<Script> Corpus();
// The script's file as it was written.
QByteArray Encoded(const Script& script);

} // namespace scriptcorpus
