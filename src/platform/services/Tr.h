// The marks that xgettext reads to collect the app's texts into po/rhymes.pot, and the
// look-ups behind them in the installed platform's language (English when none is).
//   Tr("Rate us")                       a text shown now
//   TrN("%d minute", "%d minutes", n)   the form for n, with "%d" still in it
//   N_("Time for a break!")             a text kept as its source, translated where shown
#pragma once

#include <string>
#include <string_view>

#define N_(text) text

std::string Tr(std::string_view source);
std::string TrN(std::string_view singular, std::string_view plural, unsigned long n);
// `pattern` with each "%s" or "%d" replaced by the next of `values`, in order, and "%%" by "%".
std::string TrFill(std::string_view pattern, std::initializer_list<std::string_view> values);
// A number as the language writes it, with `decimals` digits after its separator.
std::string TrNumber(double value, int decimals);
// The short name of a weekday (0 is Sunday) as the language writes it.
std::string TrWeekday(int day);
