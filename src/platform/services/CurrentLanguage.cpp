/*
 * One function-local static holds the language, so a reference taken from CurrentLanguage shows
 * later changes too.
 */
#include "platform/services/CurrentLanguage.h"

namespace services {
namespace {

ShownLanguage& Shown() {
    static ShownLanguage language;
    return language;
}

}  // namespace

const ShownLanguage& CurrentLanguage() { return Shown(); }

void SetCurrentLanguage(const std::string& code) {
    Shown().code = code;
    Shown().rightToLeft = code == "ar";
}

}  // namespace services
