#pragma once

// The filters the image filter module knows, by the names callers ask for.
namespace ImageFilterTable {

// The row of the name, or -1 for a name the module does not know (null included).
int find(const char* name);
int count();
const char* name(int row);

} // namespace ImageFilterTable
