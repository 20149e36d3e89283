// One language's compiled message catalogue (a gettext .mo file), read whole into memory:
// the translation of each source text, and of each plural pair by the catalogue's own
// plural rule. Reading it needs no locale installed on the machine. Immutable once read,
// so any thread may look up.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/services/Error.h"
#include "platform/services/PluralRule.h"

namespace services {

class MessageCatalogue {
public:
    // Larger than any catalogue of the app by far.
    static constexpr size_t MAX_BYTES = 4 * 1024 * 1024;

    // The catalogue in `bytes`, or an error saying what is wrong with them.
    static ErrorOr<MessageCatalogue> FromBytes(std::string_view bytes);
    static ErrorOr<MessageCatalogue> FromFile(const std::filesystem::path& file);

    // The translation, or null when the catalogue has none.
    const std::string* Find(std::string_view text) const;
    // The form for `n` of the pair whose singular is `singular`, or null when there is none.
    const std::string* FindPlural(std::string_view singular, unsigned long n) const;

    // The catalogue's rule; the English one (n != 1) when its header names none.
    unsigned long FormFor(unsigned long n) const;

private:
    MessageCatalogue() = default;

    std::unordered_map<std::string, std::vector<std::string>> _forms;
    std::optional<PluralRule> _rule;
    unsigned long _count = 2;
};

}  // namespace services
