// vector_shape.cpp - construction and release of a shape.
#include "shapes/vector_shape.h"

// Members are built in field order: author, name, the handle, groups (empty, no storage), then
// the key names empty; the key texts are assigned afterwards, in the same order. Should one of
// those assignments fail, the members built so far are released in reverse order.
TVector::TVector() : handleX(0), handleY(0) {
    keySection = "OBJECT";
    keyAuthor = "AUTHOR";
    keyName = "NAME";
    keyHandle = "HANDLE";
    keyInUse = "INUSE";
    keyData = "DATA";
}

// Releases in reverse field order: the key names from keyData back to keySection, the outline
// block with every group it holds, then name and author. Done explicitly so the order holds
// whatever the members' own destructors do afterwards (they find nothing left to free).
TVector::~TVector() {
    for (DGStr* key : {&keyData, &keyInUse, &keyHandle, &keyName, &keyAuthor, &keySection})
        *key = DGStr();
    groups.release_storage();
    name = DGStr();
    author = DGStr();
}

std::int32_t TVector::TVector_GetNextIndex(std::int32_t i, std::int32_t count) {
    return i + 1 < count ? i + 1 : 0;
}
