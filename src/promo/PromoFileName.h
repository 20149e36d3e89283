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

namespace promo {

std::string PromoFileName(const std::string& name);

}  // namespace promo
