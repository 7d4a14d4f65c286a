#!/usr/bin/env bash
# Fails when a window turns a widget's text into a number anywhere but through the one reader
# (controls/AmountField.cpp, by the field's bound rules): such a place reads "1,5" as 15 or "1e3"
# as 1000 behind the user's back. A text the program wrote itself (a list cell of numbers, a
# day's label) says so with "not typed" on the line.
set -uo pipefail
cd "$(dirname "$0")/.."

text='(->|\.)(text|Text|toPlainText|currentText|Cell)\('
convert='(\.(toInt|toUInt|toLong|toLongLong|toULongLong|toDouble|toFloat|toShort)\(|LeadingNumber\(|ReadTyped\(|NumberText::Read\(|\.(IntegerValue|DoubleValue|Int64Value)\(\))'
found=$( { grep -rnE "${text}.*${convert}" --include='*.cpp' controls windows frame mail templates;
          grep -rnE "${convert}.*${text}" --include='*.cpp' controls windows frame mail templates; } \
          | grep -v '^controls/AmountField.cpp:' | grep -v 'not typed' | sort -u || true)
if [ -n "$found" ]; then
  echo "A widget's text read as a number outside the reader (bind the field and use TypedNumber or LiveNumber):"
  echo "$found"
  exit 1
fi
echo "typed numbers: every one goes through the reader"
