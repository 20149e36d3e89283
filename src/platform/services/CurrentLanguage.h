// The language the app shows and speaks: its catalogue code ("en", "pt_BR", "zh_CN") and
// whether it writes right to left. English until set. Main thread only.
#pragma once

#include <string>

namespace services {

struct ShownLanguage {
    std::string code = "en";
    bool rightToLeft = false;
};

const ShownLanguage& CurrentLanguage();
// Right to left follows from the code: Arabic.
void SetCurrentLanguage(const std::string& code);

}  // namespace services
