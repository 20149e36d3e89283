// The order in which the pieces of a line of text are drawn, from ICU's implementation of
// the Unicode bidirectional algorithm: a Latin name inside an Arabic sentence keeps its
// letters left to right, an Arabic word inside an English line reads from the right, and
// numbers read left to right in both. The paragraph's own direction (which side a line
// starts on, where neutral characters between two directions go) comes from the app's
// language, not from the text.
#pragma once

#include <string>
#include <vector>

namespace backends {

struct DirectionalRun {
    size_t begin = 0, end = 0;  // code point indices into the paragraph
    bool rightToLeft = false;
};

// The runs of [lineBegin, lineEnd) of `text`, leftmost first. The line lies within one
// paragraph of `text` (no newline inside it); each line is reordered on its own, as a
// wrapped paragraph must be. Empty for an empty line.
std::vector<DirectionalRun> VisualRuns(const std::u32string& text, bool rightToLeftParagraph,
                                       size_t lineBegin, size_t lineEnd);

}  // namespace backends
