/*
 * Parses a C-like expression in `n` into a tree and evaluates it to the number of a plural form.
 * Parser descends from Choice through the precedence levels of Binary to Unary, which returns to
 * Choice for a parenthesis. A null node means a syntax error and travels up until Parse turns it
 * into an empty result. Evaluation only reads the tree, so one rule can be asked again and again.
 */
#include "platform/services/PluralRule.h"

#include <cctype>
#include <vector>

namespace services {

// The kind fixes the number of operands: none for Number and Variable, one for Not, two for
// Binary, three for Choice (condition, yes, no).
struct PluralRule::Node {
    enum class Kind { Number, Variable, Not, Binary, Choice } kind = Kind::Number;
    // Views a literal from LEVELS, not the parsed text, so the rule may outlive the expression it
    // came from.
    std::string_view op;  // of a Binary node
    unsigned long value = 0;
    std::vector<std::unique_ptr<Node>> operands;
};

namespace {

using Node = PluralRule::Node;
using NodePtr = std::unique_ptr<Node>;

// Real rules nest a handful of levels; the bound keeps a hostile header from exhausting the stack.
constexpr int MAX_NESTING = 64;

// Binary operators by precedence, loosest first, as in C.
const std::vector<std::vector<std::string_view>> LEVELS = {
    {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};

class Parser {
public:
    explicit Parser(std::string_view text) : _text(text) {}

    NodePtr Whole() {
        NodePtr root = Choice(0);
        Skip();
        // Leftover text makes the whole rule invalid: "n != 1 x" is refused, not cut short.
        return root && _at == _text.size() ? std::move(root) : nullptr;
    }

private:
    void Skip() {
        while (_at < _text.size() && std::isspace(static_cast<unsigned char>(_text[_at]))) ++_at;
    }
    // Moves past the token only when it matches; leading spaces are skipped either way, so a
    // failed attempt lets the caller try another token.
    bool Take(std::string_view token) {
        Skip();
        if (_text.substr(_at, token.size()) != token) return false;
        // "<" must not take the first half of "<=", nor "!" the first half of "!=".
        if (token.size() == 1 && _at + 1 < _text.size() && _text[_at + 1] == '=' &&
            std::string_view("<>!=").find(token[0]) != std::string_view::npos)
            return false;
        _at += token.size();
        return true;
    }

    NodePtr Choice(int depth) {
        if (depth > MAX_NESTING) return nullptr;
        NodePtr condition = Binary(0, depth + 1);
        if (!condition || !Take("?")) return condition;
        NodePtr yes = Choice(depth + 1);
        if (!yes || !Take(":")) return nullptr;
        // Recursing here groups to the right, as C does: in "n==1 ? 0 : n==2 ? 1 : 2" the second
        // choice becomes the third operand of the first.
        NodePtr no = Choice(depth + 1);
        if (!no) return nullptr;
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Choice;
        node->operands.push_back(std::move(condition));
        node->operands.push_back(std::move(yes));
        node->operands.push_back(std::move(no));
        return node;
    }

    // Parses operators of this level, with tighter ones as their operands. The depth passes
    // through unchanged because the levels themselves are few; only Choice and Unary add to it.
    NodePtr Binary(size_t level, int depth) {
        if (level == LEVELS.size()) return Unary(depth);
        NodePtr left = Binary(level + 1, depth);
        while (left) {
            std::string_view op;
            for (std::string_view candidate : LEVELS[level])
                if (Take(candidate)) {
                    op = candidate;
                    break;
                }
            if (op.empty()) break;
            NodePtr right = Binary(level + 1, depth);
            if (!right) return nullptr;
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Binary;
            node->op = op;
            node->operands.push_back(std::move(left));
            node->operands.push_back(std::move(right));
            // The node built so far becomes the left operand of the next, so "10 - 3 - 2" is (10 -
            // 3) - 2, which is 5.
            left = std::move(node);
        }
        return left;
    }

    NodePtr Unary(int depth) {
        if (depth > MAX_NESTING) return nullptr;
        // Binds tighter than any binary operator: "!n == 0" means (!n) == 0.
        if (Take("!")) {
            NodePtr operand = Unary(depth + 1);
            if (!operand) return nullptr;
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Not;
            node->operands.push_back(std::move(operand));
            return node;
        }
        if (Take("(")) {
            NodePtr inner = Choice(depth + 1);
            return inner && Take(")") ? std::move(inner) : nullptr;
        }
        Skip();
        auto node = std::make_unique<Node>();
        if (_at < _text.size() && _text[_at] == 'n') {
            ++_at;
            node->kind = Node::Kind::Variable;
            return node;
        }
        if (_at >= _text.size() || !std::isdigit(static_cast<unsigned char>(_text[_at]))) return nullptr;
        while (_at < _text.size() && std::isdigit(static_cast<unsigned char>(_text[_at]))) {
            // Tested before each further digit: 1000000000 may take one more, 1000000001 may not.
            if (node->value > 1'000'000'000UL) return nullptr;
            node->value = node->value * 10 + static_cast<unsigned long>(_text[_at++] - '0');
        }
        return node;
    }

    std::string_view _text;
    size_t _at = 0;
};

unsigned long Apply(std::string_view op, unsigned long a, unsigned long b) {
    if (op == "||") return a || b;
    if (op == "&&") return a && b;
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<=") return a <= b;
    if (op == ">=") return a >= b;
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "+") return a + b;
    // Unsigned, so 1 - 2 wraps to a huge number; as a final result, FormFor turns that into form
    // 0.
    if (op == "-") return a - b;
    if (op == "*") return a * b;
    // A zero divisor gives 0 here and for the remainder below, since a catalogue's rule must not
    // be able to crash the app.
    if (op == "/") return b ? a / b : 0;
    return b ? a % b : 0;
}

// For "n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2", 22 passes all three tests and gives
// 1; 12 fails the last, as its remainder by 100 is 12, and gives 2.
unsigned long Evaluate(const Node& node, unsigned long n) {
    switch (node.kind) {
        case Node::Kind::Number:
            return node.value;
        case Node::Kind::Variable:
            return n;
        case Node::Kind::Not:
            return !Evaluate(*node.operands[0], n);
        case Node::Kind::Choice:
            return Evaluate(*node.operands[0], n) ? Evaluate(*node.operands[1], n)
                                                  : Evaluate(*node.operands[2], n);
        case Node::Kind::Binary: {
            const unsigned long left = Evaluate(*node.operands[0], n);
            // && and || leave their right side alone, as C does.
            if (node.op == "&&" && !left) return 0;
            if (node.op == "||" && left) return 1;
            return Apply(node.op, left, Evaluate(*node.operands[1], n));
        }
    }
    return 0;
}

}  // namespace

std::optional<PluralRule> PluralRule::Parse(std::string_view expression) {
    NodePtr root = Parser(expression).Whole();
    if (!root) return std::nullopt;
    return PluralRule(std::move(root));
}

// The qualifier is needed because the member's own name hides the free function.
unsigned long PluralRule::Evaluate(unsigned long n) const { return services::Evaluate(*_root, n); }

PluralRule::PluralRule(std::unique_ptr<Node> root) : _root(std::move(root)) {}
// Defaulted here, where Node is complete, because destroying the unique_ptr to it needs the full
// type.
PluralRule::PluralRule(PluralRule&&) noexcept = default;
PluralRule& PluralRule::operator=(PluralRule&&) noexcept = default;
PluralRule::~PluralRule() = default;

}  // namespace services
