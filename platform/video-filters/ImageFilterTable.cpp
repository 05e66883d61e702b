/*
 * Turns a filter name into its row in the fixed name list and a row back into its name, so that
 * find and name undo each other for every listed name; any row outside the list has no name.
 */
#include "platform/video-filters/ImageFilterTable.h"

#include <cstring>
#include <iterator>

namespace {

// The transform filters that watermark motions request by name.
const char* const s_names[] = {
    "Ripple",
    "Flip Roll Up",
    "Flip Roll Down",
    "Flip Roll Left",
    "Flip Roll Right",
    "Blurry Roll Down",
    "Blurry Roll Left",
    "Blurry Cross Right Up",
    "Zoom Blur",
    "Tile Zoom Blur",
    "Tile Zoom Blur 1",
};

} // namespace

namespace ImageFilterTable {

int find(const char* name)
{
    if (!name)
        return -1;
    for (int row = 0; row < count(); ++row) {
        // The match is exact and case-sensitive: "ripple" is not found. If a name were listed
        // twice, the first row would win.
        if (std::strcmp(s_names[row], name) == 0)
            return row;
    }
    return -1;
}

int count()
{
    return int(std::size(s_names));
}

const char* name(int row)
{
    return row >= 0 && row < count() ? s_names[row] : nullptr;
}

} // namespace ImageFilterTable
