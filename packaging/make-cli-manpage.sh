#!/usr/bin/env bash
# The batch command's manual page, made from its own --help and --version by
# help2man, with the headings help2man writes in English given in Italian.
#
#   packaging/make-cli-manpage.sh PROGRAM INCLUDE_FILE DATE OUTPUT.1.gz
set -euo pipefail

program=$1
include=$2
date=$3
output=$4

page=$(help2man --no-info --no-discard-stderr --include="$include" \
  --name="deformazioni prospettiche di modelli 3D DXF (comando)" \
  --manual="Comandi utente" "$program")

# The first line of the page's header carries help2man's date in the
# machine's language: the release's date replaces it, so the page is the same
# on every machine.
printf '%s\n' "$page" | sed \
  -e "s/^\\.TH \\([^ ]*\\) \"1\" \"[^\"]*\"/.TH \\1 \"1\" \"$date\"/" \
  -e 's/^\.SH NAME$/.SH NOME/' \
  -e 's/^\.SH SYNOPSIS$/.SH SINTASSI/' \
  -e 's/^\.SH DESCRIPTION$/.SH DESCRIZIONE/' \
  -e 's/^\.SH OPTIONS$/.SH OPZIONI/' \
  -e 's/^\.SH AUTHOR$/.SH AUTORI/' \
  -e 's/^\.SH "SEE ALSO"$/.SH "VEDERE ANCHE"/' |
  gzip -9n >"$output"
