// The plural rule of a message catalogue: the C expression of its "Plural-Forms" header
// (for example "n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2") read once
// and evaluated for each count. Only what such rules use is read: the variable n, unsigned
// numbers, ! * / % + - < > <= >= == != && || ?: and parentheses.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace services {

class PluralRule {
public:
    struct Node;

    // Empty when the text is not such an expression, or nests deeper than any rule does.
    static std::optional<PluralRule> Parse(std::string_view expression);

    // The form to use for `n`; a division by zero counts as 0.
    unsigned long Evaluate(unsigned long n) const;

    PluralRule(PluralRule&&) noexcept;
    PluralRule& operator=(PluralRule&&) noexcept;
    ~PluralRule();

private:
    explicit PluralRule(std::unique_ptr<Node> root);
    std::unique_ptr<Node> _root;
};

}  // namespace services
