// The base of a promoted app's file names in the promo cache folder. An ordinary name
// (letters, digits and a few punctuation marks) keeps its spelling with every space
// turned into an underscore: "Demo App" -> "Demo_App". A name from a downloaded
// catalogue may hold anything, so any other name ("/", "..", NUL, control or non-ASCII
// bytes, a leading dot, an empty or overlong name) is mapped to a readable part plus a
// hash of the whole name after "~". The result is the same on every run, so the cache
// reads back, and it is always a single plain file-name segment that also stands
// unescaped in a file:// URL. No ordinary name holds "~", so a mapped name never
// collides with one.
#pragma once

#include <string>
#include <vector>

namespace promo {

std::string PromoFileName(const std::string& name);

// The file names of a whole list, one per name, no two alike. Two names can still map
// to one file ("Demo App" and "Demo_App", or the same name twice); then a name that is
// its own file name keeps it, and otherwise the first in the list does, while each
// other one takes the hashed form, so no app shows another's picture. A name that
// collides with none keeps PromoFileName(name), which the images already cached rely on.
std::vector<std::string> PromoFileNames(const std::vector<std::string>& names);

}  // namespace promo
