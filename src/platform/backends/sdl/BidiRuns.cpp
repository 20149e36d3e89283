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
    if (lineBegin >= lineEnd || lineEnd > text.size()) return {};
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

    const UBiDiLevel level = rightToLeftParagraph ? 1 : 0;
    const std::vector<DirectionalRun> whole{{lineBegin, lineEnd, rightToLeftParagraph}};
    Bidi paragraph(ubidi_open());
    Bidi line(ubidi_open());
    if (!paragraph || !line) return whole;
    // The runs of `bidi`, whose text starts at the unit `offset`.
    auto read = [&](UBiDi* bidi, int32_t offset) -> std::vector<DirectionalRun> {
        UErrorCode error = U_ZERO_ERROR;
        const int32_t count = ubidi_countRuns(bidi, &error);
        if (U_FAILURE(error)) return whole;
        std::vector<DirectionalRun> runs;
        for (int32_t k = 0; k < count; ++k) {
            int32_t start = 0, length = 0;
            const UBiDiDirection direction = ubidi_getVisualRun(bidi, k, &start, &length);
            runs.push_back(
                {pointAt(offset + start), pointAt(offset + start + length), direction == UBIDI_RTL});
        }
        return runs;
    };
    UErrorCode error = U_ZERO_ERROR;
    ubidi_setPara(paragraph.get(), units.data(), int32_t(units.size()), level, nullptr, &error);
    ubidi_setLine(paragraph.get(), unitOf[lineBegin], unitOf[lineEnd], line.get(), &error);
    if (U_SUCCESS(error)) return read(line.get(), unitOf[lineBegin]);
    // A line that holds another paragraph separator (a carriage return, U+2029) is not a
    // line of one paragraph: it is ordered as a text of its own, paragraph by paragraph.
    error = U_ZERO_ERROR;
    ubidi_setPara(paragraph.get(), units.data() + unitOf[lineBegin], unitOf[lineEnd] - unitOf[lineBegin],
                  level, nullptr, &error);
    return U_SUCCESS(error) ? read(paragraph.get(), unitOf[lineBegin]) : whole;
}

}  // namespace backends
