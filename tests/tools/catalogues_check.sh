#!/usr/bin/env bash
# The translators' files are whole: the template is made from the code as it is now, and every
# language's catalogue has every text of it translated, none fuzzy, none left over from texts
# the game no longer has, and passes msgfmt's checks.
set -euo pipefail
cd "$(dirname "$0")/../.."
status=0
shopt -s nullglob
scripts/po-template --check || status=1
for po in assets/po/*.po; do
  code=$(basename "$po" .po)
  # msgcmp: every text of the template is in the catalogue, translated.
  if ! msgcmp "$po" assets/po/kelvora.pot 2>/tmp/msgcmp.$$; then
    echo "$po: texts of the template missing or untranslated:" >&2
    head -20 /tmp/msgcmp.$$ >&2
    status=1
  fi
  rm -f /tmp/msgcmp.$$
  stats=$(LC_ALL=C msgfmt --check-format --check-header --check-domain --statistics -o /dev/null "$po" 2>&1) || {
    echo "$po: $stats" >&2
    status=1
    continue
  }
  if grep -qE 'fuzzy|untranslated' <<<"$stats"; then
    echo "$po: $stats" >&2
    status=1
  fi
  # Obsolete entries (#~) are texts the game has dropped: msgmerge keeps them for the translator.
  if grep -q '^#~' "$po"; then
    echo "$po: obsolete entries (#~) left: remove them (msgattrib --no-obsolete)" >&2
    status=1
  fi
  # Every catalogue names its language, as the game's table does.
  lang=$(sed -n 's/^"Language: \(.*\)\\n"$/\1/p' "$po")
  [[ "${lang/_/-}" == "$code" ]] || { echo "$po: Language: is '$lang', not $code" >&2; status=1; }
done
exit $status
