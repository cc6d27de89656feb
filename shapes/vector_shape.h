// vector_shape.h - the shape, outline and point records, and the operations of a shape.
//
// A shape (TVector) holds author and name texts, a handle point, its outlines and the INI
// section and key names under which its file stores them. An outline (tGroup) owns its points
// in a runtime array; a point (tCoord) is two reals. Relies only on the runtime's commands.
#pragma once

#include <cstdint>

#include "runtime/runtime.h"

// One point, in the shape's own coordinates. Arrays bring points into being as (0, 0).
struct tCoord {
    Real x;
    Real y;
};

// One closed outline: its points in drawing order. A new group is empty (no point storage);
// copying a group copies its points, so no two groups ever share them; releasing a group frees
// its point block and leaves `coords` without storage.
struct tGroup {
    DGArray<tCoord> coords;
};

class TVector {
  public:
    DGStr author;
    DGStr name;
    std::int32_t handleX;
    std::int32_t handleY;
    DGArray<tGroup> groups;
    DGStr keySection;
    DGStr keyAuthor;
    DGStr keyName;
    DGStr keyHandle;
    DGStr keyInUse;
    DGStr keyData;

    // Empty texts, handle (0, 0), no outlines, and the key names OBJECT, AUTHOR, NAME, HANDLE,
    // INUSE and DATA.
    TVector();
    // Releases the key names (last first), the outlines with their block, then name and author.
    ~TVector();
    TVector(const TVector&) = delete;
    TVector& operator=(const TVector&) = delete;

    // Sizes `groups` to no elements, releasing every outline. Returns 0.
    std::int32_t TVector_Initialise();
    // Reads the shape file; 1 when the shape was read, 0 when the file is missing or holds no
    // usable data (after the loader's message on standard error).
    std::int32_t TVector_Load(DGStr file);
    // Draws every outline turned by angle degrees, scaled about the origin and placed at (x, y):
    // mode 1 as textured strokes, any other mode as one-pixel lines. Returns 0.
    std::int32_t TVector_Display(Real x, Real y, Real angle, Real scale, std::int32_t colour,
                                 Real alpha, std::int32_t mode, std::int32_t spare);
    // The successor of point i on a closed outline of count points: i + 1, or 0 after the last.
    std::int32_t TVector_GetNextIndex(std::int32_t i, std::int32_t count);
    // Draws the segment from (x1, y1) to (x2, y2) as a 16-pixel textured stroke. Returns 0.
    Real Line(Real x1, Real y1, Real x2, Real y2, Real colour);
};

// The program's one shape, alive from static initialisation to process exit.
extern TVector graphic;
