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

// Made from the word lists here, and the scripts written apart.
std::vector<Script> Corpus();
// Scripts another hand wrote without these lists, as a lab writes them
// (tests/common/data/handsetscripts.txt): each begins with a line "@@ CP949"
// or "@@ UTF-8"; CP949 scripts end their lines as Windows does.
std::vector<Script> WrittenApart();
// The script's file as it was written.
QByteArray Encoded(const Script& script);

} // namespace scriptcorpus
