// Writes the man page from its template, putting the command line's own option table in
// place of the comment lines SYNOPSIS_MARK and LIST_MARK, so that the page can never list
// other options than the binary takes.
// Usage: write_manpage TEMPLATE OUTPUT
#include <fstream>
#include <iostream>
#include <string>

#include "app/CommandLine.h"

namespace {

const std::string SYNOPSIS_MARK = ".\\\" the synopsis of the options";
const std::string LIST_MARK = ".\\\" the list of the options";

// roff takes a leading '-' as a hyphen unless it is escaped.
std::string Roff(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '-') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string Synopsis() {
    std::string text = ".B rhymes\n";
    for (const app::CommandLineOption& option : app::CommandLineOptions()) {
        if (option.flag == "--help" || option.flag == "--version") continue;
        if (option.value.empty()) {
            text += ".RB [ " + Roff(option.flag) + " ]\n";
        } else {
            text += ".RB [ " + Roff(option.flag) + "\n.IR " + option.value + " ]\n";
        }
    }
    return text + ".br\n.B rhymes\n.BR \\-\\-help \" | \" \\-\\-version\n";
}

std::string OptionList() {
    std::string text;
    for (const app::CommandLineOption& option : app::CommandLineOptions()) {
        text += ".TP\n";
        const std::string names =
            (option.alias.empty() ? "" : Roff(option.alias) + " \", \" ") + Roff(option.flag);
        if (option.value.empty()) {
            text += (option.alias.empty() ? ".B " : ".BR ") + names + "\n";
        } else {
            text += ".BI " + names + " \" " + option.value + "\"\n";
        }
        text += option.manual + "\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: write_manpage TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::ofstream out(argv[2]);
    if (!in || !out) {
        std::cerr << "write_manpage: cannot read " << argv[1] << " or write " << argv[2] << "\n";
        return 1;
    }
    for (std::string line; std::getline(in, line);) {
        if (line == SYNOPSIS_MARK) {
            out << Synopsis();
        } else if (line == LIST_MARK) {
            out << OptionList();
        } else {
            out << line << "\n";
        }
    }
    return out.good() ? 0 : 1;
}
