# The installer in a real terminal, run from a copy of the sample distribution: the title and
# welcome screens with their texts, the status line hint following the focus, Esc ending with
# exit code 0 and nothing written; and, without INSTALL.LZH, the message and exit code 1
# before anything is drawn.
. "$(dirname "$0")/lib.sh"
BIN=$1
DIST=$BIN/../dist
[ -f "$DIST/INSTALL.EXE" ] || tt_fail "no $DIST/INSTALL.EXE"

WORK=$TT_ROOT/work
mkdir "$WORK"
cp -r "$DIST" "$WORK/dist"
cd "$WORK/dist" || exit 1
before=$(cd "$WORK" && find . -printf '%p %s\n' | sort)

for term in tmux-256color xterm-256color; do
  TT_CONTEXT="$term"
  # C: is the copy's own folder, so the defaults stay inside it.
  tt_start 80 25 "$term" "$(command -v env)" VELOMAR_DRIVE_C="$WORK" ./INSTALL.EXE
  tt_wait_text "Proceed with installation"
  tt_wait_text "Installing the Pellion (tm)"
  for text in "Pellion v1.0 Installation Utility" "Copyright (c)" \
    "Welcome to the Pellion installation program." "You will need approximately 3.1 MB" \
    "Continue" "Cancel"; do
    tt_screen | grep -qF "$text" || tt_fail "no '$text' on the screen"
  done
  tt_expect "title dialog at column 7" 7 "$(tt_row 1 | sed 's/┌.*//' | wc -m | awk '{print $1 - 1}')"
  tt_expect "welcome dialog at column 7" 7 "$(tt_row 8 | sed 's/╔.*//' | wc -m | awk '{print $1 - 1}')"
  tt_expect "status line" " Esc Exit │ Proceed with installation" "$(tt_row 24 | sed 's/ *$//')"

  tt_keys Tab
  tt_wait_text "Abort installation and exit to DOS"
  tt_keys Tab
  tt_wait_text "Proceed with installation"

  tt_keys Escape
  tt_wait_exit
  tt_expect "exit status" 0 "$TT_RC"
  tt_check_sane
  tt_expect "files after the run" "$before" "$(cd "$WORK" && find . -printf '%p %s\n' | sort)"
  echo "ok: title and welcome under $term"
done

TT_CONTEXT="no INSTALL.LZH"
rm "$WORK/dist/INSTALL.LZH"
out=$(./INSTALL.EXE </dev/null 2>&1)
rc=$?
tt_expect "exit status" 1 "$rc"
tt_expect "output" "Required installation files not found." "$(printf '%s' "$out" | tr -d '\r')"
echo "ok: missing INSTALL.LZH"
