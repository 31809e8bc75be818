# Resizing the terminal redraws the desktop, the menu bar and the status line at the new size,
# also while a menu box or the About box is open.
. "$(dirname "$0")/lib.sh"
BIN=$1
STATUS=" Exit  F3 Open  Alt+F3 Close  Ctrl+F3 Close Book  F10 Menu  Alt+Left Back"

# Whether the status line, the menu bar and the desktop's last column are drawn at Cols x Rows.
drawn_at() {
  local cols=$1 rows=$2
  [ "$(tt_row $((rows - 1)) | sed 's/ *$//')" = "$STATUS" ] &&
    [ "$(tt_row 0 | cut -c1-26)" = "  File  Edit  Window  Help" ] &&
    [ "$(tt_cell $((cols - 1)) $((rows - 2)))" = "░" ]
}

check_size() {
  local cols=$1 rows=$2
  TT_CONTEXT="${cols}x${rows}${3:+, $3}"
  tt_until drawn_at "$cols" "$rows" || tt_fail "screen not redrawn at the new size"
}

tt_start 80 25 tmux-256color "$BIN/Velomar"
tt_wait_text "$STATUS"
for size in "132 43" "200 60" "80 25"; do
  tt_resize $size
  check_size $size
done

tt_keys F10 Down
tt_wait_text "Printer setup..."
tt_resize 132 43
check_size 132 43 "File menu open"
tt_wait_text "Printer setup..."
tt_keys Escape Escape

tt_keys M-h Enter
tt_wait_text "About Velomar"
tt_resize 200 60
check_size 200 60 "About box open"
tt_wait_text "About Velomar"
# The box stays centred on the new screen.
row=$(tt_screen | grep -nF "About Velomar" | cut -d: -f1)
[ "$row" -gt 15 ] || tt_fail "About box not centred again (row $row)"
tt_keys Enter
tt_wait_gone "About Velomar"
tt_resize 80 25
check_size 80 25
tt_keys M-x
tt_wait_exit
tt_expect "exit status" 0 "$TT_RC"
tt_check_sane
echo "ok: resize"
