// file_commands_stub.cpp - placeholder until the file, INI and text commands land.
#include "runtime/runtime.h"

// Every file reads as absent: the result is always 0, whatever the name.
std::int32_t DOESFILEEXIST(const DGStr& file) { (void)file; return 0; }
void INIOPEN(const DGStr& file) { (void)file; }
// Any section and key yield the caller's default, as if no INI file held them.
DGStr INIGET_Str(const DGStr& section, const DGStr& key, DGStr defaultValue) {
    (void)section, (void)key;
    return defaultValue;
}
// DIM with first size 0 gives the list a fresh cleared block and no elements; 0 pieces are
// reported.
std::int32_t SPLITSTR(const DGStr& text, DGArray<DGStr>& list, const DGStr& delimiters) {
    (void)text, (void)delimiters;
    DIM(list, 0, 0, 0, 0);
    return 0;
}
void STDERR(const DGStr& text) { (void)text; }
