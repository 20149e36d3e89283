#include "platform/backends/sdl/BidiRuns.h"

#include <unicode/ubidi.h>
#include <unicode/utf16.h>

#include <memory>

namespace backends {
namespace {

struct BidiDeleter {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};
using Bidi = std::unique_ptr<UBiDi, BidiDeleter>;

}  // namespace

std::vector<DirectionalRun> VisualRuns(const std::u32string& text, bool rightToLeftParagraph,
                                       size_t lineBegin, size_t lineEnd) {
    std::vector<DirectionalRun> runs;
    if (lineBegin >= lineEnd || lineEnd > text.size()) return runs;
    // ICU counts in UTF-16 units: keep where each code point starts to map back.
    std::u16string units;
    std::vector<int32_t> unitOf(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        unitOf[i] = int32_t(units.size());
        const char32_t c = text[i];
        if (c > 0xFFFF) {
            units += char16_t(U16_LEAD(c));
            units += char16_t(U16_TRAIL(c));
        } else {
            units += char16_t(c);
        }
    }
    unitOf[text.size()] = int32_t(units.size());
    auto pointAt = [&](int32_t unit) {
        size_t low = 0, high = text.size();
        while (low < high) {
            const size_t middle = (low + high) / 2;
            if (unitOf[middle] < unit)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };

    UErrorCode error = U_ZERO_ERROR;
    Bidi paragraph(ubidi_open());
    Bidi line(ubidi_open());
    if (!paragraph || !line) return {{lineBegin, lineEnd, rightToLeftParagraph}};
    ubidi_setPara(paragraph.get(), units.data(), int32_t(units.size()), rightToLeftParagraph ? 1 : 0, nullptr,
                  &error);
    ubidi_setLine(paragraph.get(), unitOf[lineBegin], unitOf[lineEnd], line.get(), &error);
    const int32_t count = U_SUCCESS(error) ? ubidi_countRuns(line.get(), &error) : 0;
    if (U_FAILURE(error)) return {{lineBegin, lineEnd, rightToLeftParagraph}};
    for (int32_t k = 0; k < count; ++k) {
        int32_t start = 0, length = 0;
        const UBiDiDirection direction = ubidi_getVisualRun(line.get(), k, &start, &length);
        const int32_t from = unitOf[lineBegin] + start;
        runs.push_back({pointAt(from), pointAt(from + length), direction == UBIDI_RTL});
    }
    return runs;
}

}  // namespace backends
