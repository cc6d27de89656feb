// shape_loader.cpp - TVector_Load and TVector_Initialise: reading a shape file into a shape.
//
// The file is an INI file read through the runtime's commands: DOESFILEEXIST, INIOPEN,
// INIGET_Str, SPLITSTR and the runtime's string arrays. A file without usable data is reported
// by throwing a runtime string, which the loader's own handler writes to standard error.
#include "shapes/vector_shape.h"

namespace {

// Closes the open INI file when the load leaves its INI part, by whatever way.
struct IniCloser {
    IniCloser() = default;
    IniCloser(const IniCloser&) = delete;
    IniCloser& operator=(const IniCloser&) = delete;
    ~IniCloser() { INIOPEN(DGStr()); }
};

}  // namespace

std::int32_t TVector::TVector_Initialise() {
    DIM(groups, 0, 0, 0, 0);
    return 0;
}

// 1 when the shape was read; 0 when the file is missing (the runtime's file test has printed
// its line) or holds no usable data (the message is on standard error). The working state is
// local, so it is released on every way out, an exception of another kind included.
std::int32_t TVector::TVector_Load(DGStr file) {
    DGArray<DGStr> ids;
    DGArray<DGStr> values;
    DGArray<tCoord> points;

    if (DOESFILEEXIST(file) == 0) return 0;

    INIOPEN(file);
    IniCloser closeIni;  // declared after the state, so the file closes before the state goes
    try {
        author = INIGET_Str(keySection, keyAuthor, DGStr());
        name = INIGET_Str(keySection, keyName, DGStr());

        DIM(ids, 0, 0, 0, 0);
        DIM(groups, 0, 0, 0, 0);
        // The handle changes only when its value splits into exactly two pieces.
        if (SPLITSTR(INIGET_Str(keySection, keyHandle, DGStr("0,0")), ids, DGStr(",")) == 2) {
            handleX = ids(0).natural();
            handleY = ids(1).natural();
        }

        DIM(ids, 0, 0, 0, 0);
        if (SPLITSTR(INIGET_Str(keySection, keyInUse, DGStr()), ids, DGStr(",")) <= 0) {
            throw DGStr("No data to be found!");
        }

        // Ids are texts: "012" names DATA012, and a blank in an id stays in the key name.
        for (std::int32_t i = 0; i < BOUNDS(ids, 0); ++i) {
            DIM(values, 0, 0, 0, 0);
            DIM(points, 0, 0, 0, 0);
            const DGStr key = keyData + ids(i);
            if (SPLITSTR(INIGET_Str(keySection, key, DGStr()), values, DGStr(",")) <= 0) {
                throw DGStr("No data in key : ") + keyData + ids(i);
            }
            // Values pair up as x, y from the first; an odd last value is ignored.
            for (std::int32_t k = 0; k <= BOUNDS(values, 0) - 2; k += 2) {
                tCoord point;
                point.x = Real(values(k).natural());
                point.y = Real(values(k + 1).natural());
                DIMPUSH(points, point);
            }
            tGroup outline;
            outline.coords = points;
            DIMPUSH(groups, outline);
        }
    } catch (const DGStr& thrown) {
        const DGStr message(thrown);
        STDERR(message + "\n");
        return 0;
    }
    return 1;
}
