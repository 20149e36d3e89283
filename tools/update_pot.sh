#!/usr/bin/env bash
# Writes the template of the app's texts (po/rhymes.pot) from the texts marked in src/:
# Tr("..."), N_("...") and TrN("singular", "plural", n). References name files, not lines,
# so the template changes only when the texts do. Run from the source root:
#   tools/update_pot.sh [XGETTEXT] [OUTPUT]
set -euo pipefail
xgettext=${1:-xgettext}
output=${2:-po/rhymes.pot}
find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"${output}.sources"
"$xgettext" --from-code=UTF-8 --language=C++ --keyword=Tr --keyword=N_ --keyword=TrN:1,2 \
  --add-comments=TRANSLATORS: --add-location=file --package-name=rhymes --msgid-bugs-address=support@tamblo.example \
  --sort-by-file --no-wrap --files-from="${output}.sources" --output="$output"
rm -f "${output}.sources"
