#!/usr/bin/env bash
# Drives rudavadu-cli as a user or a script would: import, export, ls, show, info, wrong passwords, damaged files, in
# both vault formats.
set -uo pipefail
# Sealed imports at libsodium's least key cost, so that the script runs in moments; one import below uses the default.
export RUDAVADU_SEALED_COST=1,8

CLI=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

failures=0
check() { # description, command...
    local what=$1
    shift
    if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failures=$((failures + 1)); fi
}
# Runs the tool with a password line on stdin; leaves exit code in $rc, output in out/err.
run() { # password, args...
    local pw=$1
    shift
    printf '%s\n' "$pw" | "$CLI" "$@" >out 2>err
    rc=$?
}

printf '<Group>\r\t<Name: Bank>\r\t<Item>\r\t\t<Name: ING>\r\t\t<URL: https://ing.nl>\r\t\t<UserName: jan>\r\t\t<Password:  ge>heim >\r\t\t<Tekens: >\r\t\t<Extra: x>\r\t\t<LoginSequence: >\r\t\t<ExpireDate: 5-3-2024>\r\t\t<Notes>\r\t\t\t<Line: a>\r\t\t\t<Line: >\r\t\t</Notes>\r\t</Item>\r</Group>\r<Group>\r\t<Name: Werk>\r\t<Item>\r\t\t<Name: Mail>\r\t\t<Password: m>\r\t\t<ExpireDate: 31-02-2024>\r\t</Item>\r</Group>\r' >in.xml

run 'sesam open' import in.xml v.zvk --attempts 3 --format zvk
check "import writes a vault" test "$rc" = 0 -a -s v.zvk
check "import names the item with an unreadable date" grep -q 'item "Mail" in group "Werk"' err
check "a new vault is private" test "$(stat -c %a v.zvk)" = 600
byte() { od -A n -t u1 -j "$1" -N 1 "$2" | tr -d ' '; }
magic() { head -c 8 "$1" | tr -d '\0'; }
check "attempt bytes stamped 3/3" test "$(byte 25 v.zvk)/$(byte 27 v.zvk)" = 3/3

run 'sesam open' import in.xml v.zvk
check "import refuses to overwrite without --force" test "$rc" = 1
run 'abc' import in.xml kort.zvk
check "import refuses a password under 4 characters" test "$rc" = 1 -a ! -e kort.zvk

run 'sesam open' export v.zvk -o e1.xml
check "export" test "$rc" = 0
check "export keeps spaces and >" grep -q $'<Password:  ge>heim >\r' e1.xml
run 'sesam open' import e1.xml v.zvk --force --attempts 3
check "import --force keeps the existing file's format (zvk)" test "$(magic v.zvk)" != RVSEALED
run 'sesam open' export v.zvk
cp out e2.xml
check "export, import, export is byte-identical" cmp -s e1.xml e2.xml

run 'sesam open' export v.zvk -o ./v.zvk
check "export refuses to write over the vault" test "$rc" = 1 -a "$(byte 25 v.zvk)" = 3

run 'sesam open' ls v.zvk
check "ls lists group TAB item sorted" test "$(cat out)" = "$(printf 'Bank\tING\nWerk\tMail')"
run 'sesam open' show v.zvk bank ing
check "show hides the password" grep -qx 'Password: \*\*\*\*\*' out
run 'sesam open' show v.zvk bank ing --reveal
check "show --reveal shows it" grep -qx 'Password:  ge>heim ' out
check "show lists notes" test "$(grep -c '^Note:' out)" = 2
run 'sesam open' show v.zvk bank nope
check "show of a missing item is a usage error" test "$rc" = 1

run 'wrong' ls v.zvk
check "wrong password exits 2 with the message" test "$rc" = 2
check "  ... in English" grep -q 'There is something wrong with the file or the file does not belong to Rudavadu.' err
check "  ... and counts down" test "$(byte 27 v.zvk)" = 2
run 'sesam open' ls v.zvk
check "right password restores the attempts" test "$(byte 27 v.zvk)" = 3
run 'x1' ls v.zvk; run 'x2' ls v.zvk; run 'x3' ls v.zvk
check "the last attempt destroys the file" test "$rc" = 2 -a ! -e v.zvk -a -e v.zvk.killed
check "  ... and says so" grep -q 'File is disabled!' err

# Nine attempts, the most there are: counted like any other number. An empty line or no line at all is no
# password and costs no attempt.
run 'sesam open' import in.xml v9.zvk --attempts 9 --format zvk
check "import --attempts 9" test "$rc" = 0 -a "$(byte 25 v9.zvk)/$(byte 27 v9.zvk)" = 9/9
run 'wrong' ls v9.zvk
check "  ... a wrong password exits 2 and counts 9 down to 8" test "$rc/$(byte 25 v9.zvk)/$(byte 27 v9.zvk)" = 2/9/8
run '' ls v9.zvk
check "  ... an empty line exits 2 and costs no attempt" test "$rc/$(byte 27 v9.zvk)" = 2/8
"$CLI" ls v9.zvk </dev/null >out 2>err
check "  ... so does no line at all" test "$?/$(byte 27 v9.zvk)" = 2/8
run 'sesam open' ls v9.zvk
check "  ... the right password restores all nine" test "$rc/$(byte 27 v9.zvk)" = 0/9
for n in 0 10; do
    run 'sesam open' import in.xml v$n.zvk --attempts $n
    check "import --attempts $n is a usage error" test "$rc" = 1 -a ! -e v$n.zvk
done

run 'sesam open' ls missing.zvk
check "missing file exits 3" test "$rc" = 3
check "  ... naming it" grep -q 'missing.zvk' err

: >leeg.zvk
head -c 5000 /dev/urandom >ruis.zvk
for f in leeg.zvk ruis.zvk in.xml; do
    run 'sesam open' ls "$f"
    check "damaged input $f: clean failure" test "$rc" -eq 2 -o "$rc" -eq 3
done

# Something that is no record text (a vault, a photo) is refused before the vault is touched.
run 'sesam open' import in.xml echt.zvk --format zvk
cp echt.zvk echt.orig
head -c 3000 /dev/urandom >foto.jpg
for f in foto.jpg echt.orig; do
    run 'sesam open' import "$f" echt.zvk --force
    check "import of $f (no record text) is refused" test "$rc" = 3
    check "  ... saying so" grep -q 'is no record text' err
    check "  ... and leaves the vault alone" cmp -s echt.zvk echt.orig
done
printf '<Header>\r</Header>\r' >leeg.xml
run 'sesam open' import leeg.xml leeg-kluis.zvk
check "an empty vault's text (a header only) is imported" test "$rc" = 0 -a -s leeg-kluis.zvk

# Two groups of one name become one, with each item once, and the user is told.
printf '<Group>\r<Name: Bank>\r<Item>\r<Name: a>\r</Item>\r</Group>\r<Group>\r<Name: Bank>\r<Item>\r<Name: b>\r</Item>\r</Group>\r' >dubbel.xml
run 'sesam open' import dubbel.xml dubbel.zvk
check "duplicate groups: a warning names them" grep -q '^warning: groups with the same name were merged.*: Bank$' err
run 'sesam open' ls dubbel.zvk
check "  ... and each item is listed once" test "$(cat out)" = "$(printf 'Bank\ta\nBank\tb')"

# A protected vault cut short: the right password says so and counts nothing.
head -c 700 echt.zvk >kort.zvk
printf '\3' | dd of=kort.zvk bs=1 seek=27 conv=notrunc 2>/dev/null # echt.zvk was not protected: protect the copy
printf '\3' | dd of=kort.zvk bs=1 seek=25 conv=notrunc 2>/dev/null
run 'sesam open' ls kort.zvk
check "a vault cut short is a file error" test "$rc" = 3
check "  ... reported as damaged" grep -q 'bytes are missing at the end (an interrupted copy?)' err
check "  ... and nothing is counted" test "$(byte 27 kort.zvk)" = 3
# The sealed format: the default for a new file, read by export, ls and show, counted like the other.
run 'sesam open' import in.xml s.zvk --attempts 3
check "a new vault is sealed by default" test "$rc" = 0 -a "$(magic s.zvk)" = RVSEALED
check "  ... with 0 at offsets 25 and 27" test "$(byte 25 s.zvk)/$(byte 27 s.zvk)" = 0/0
"$CLI" info s.zvk </dev/null >out 2>err
check "info needs no password" test $? = 0
check "  ... names the format" grep -q '^Format: sealed' out
check "  ... the key cost" grep -qx 'KeyCost: 1 passes, 8 KiB' out
check "  ... and the attempts" grep -qx 'Attempts: 3 of 3 left' out
run 'sesam open' export s.zvk -o s.xml
# Whether "info" of a vault prints the line wanted.
infoSays() { "$CLI" info "$1" | grep -qx "$2"; }
sameBesideName() { cmp -s <(sed 's/<FileName: [^>]*>//' "$1") <(sed 's/<FileName: [^>]*>//' "$2"); }
check "sealed export equals the zvk export (beside the file name)" sameBesideName s.xml e1.xml
run 'sesam open' show s.zvk bank ing --reveal
check "sealed show" grep -qx 'Password:  ge>heim ' out
run 'wrong' ls s.zvk
check "sealed: a wrong password exits 2" test "$rc" = 2
check "  ... and counts down" infoSays s.zvk 'Attempts: 2 of 3 left'
run 'sesam open' ls s.zvk
check "  ... the right password opens" test "$rc" = 0
check "  ... and restores the attempts" infoSays s.zvk 'Attempts: 3 of 3 left'
run 'sesam open' import in.xml s.zvk --force
check "import --force keeps the existing file's format (sealed)" test "$(magic s.zvk)" = RVSEALED
run 'sesam open' import in.xml z.zvk --format zvk
"$CLI" info z.zvk >out
check "info of a zvk file" grep -q '^Format: zvk' out
check "  ... has no key cost" test "$(grep -c KeyCost out)" = 0
run 'sesam open' import in.xml z.zvk --force --format sealed
check "import --force --format sealed converts" test "$rc" = 0 -a "$(magic z.zvk)" = RVSEALED
run 'sesam open' ls z.zvk
check "  ... and it opens" test "$rc" = 0
run 'sesam open' import in.xml f.zvk --format rot13
check "an unknown --format is a usage error" test "$rc" = 1 -a ! -e f.zvk
run 'sesam open' import in.xml sp.zvk --attempts 3
head -c -1 sp.zvk >s-kort.zvk
run 'sesam open' ls s-kort.zvk
check "a sealed vault cut short is a file error" test "$rc" = 3
check "  ... that says what is missing" grep -q 'bytes are missing at the end' err
check "  ... and nothing is counted" infoSays s-kort.zvk 'Attempts: 3 of 3 left'
check "  ... info says what is missing" infoSays s-kort.zvk 'Damaged: 1 bytes missing at the end'
RUDAVADU_SEALED_COST= run 'sesam open' import in.xml d.zvk
check "the default key cost: 20 passes, 64 MiB" infoSays d.zvk 'KeyCost: 20 passes, 65536 KiB'

# Hostile places for output and input: special files are refused and stay what they are.
run 'sesam open' import in.xml w.zvk
mkfifo pijp
run 'sesam open' export w.zvk -o pijp
check "export -o onto a FIFO is refused" test "$rc" = 3 -a -p pijp
check "  ... as not a regular file" grep -q 'not a regular file' err
ln -s pijp pijp-link
run 'sesam open' import in.xml pijp-link --force
check "import --force onto a link to a FIFO is refused" test "$rc" = 3 -a -p pijp -a -L pijp-link
run 'sesam open' ls pijp
check "a FIFO as the vault is a file error, not a hang" test "$rc" = 3
check "nothing left beside the output" test -z "$(ls -A | grep '^\.')"

# The password is read with read(2), up to its line break and no further: what follows stays for the next reader.
printf 'sesam open\nREST\n' | { "$CLI" ls w.zvk >/dev/null 2>&1; cat; } >rest
check "the password read leaves the rest of the input alone" test "$(cat rest)" = REST

# Started hardened: no core dumps (and no tracing by the same user). The program waits for its password on the
# FIFO, so it is looked at until the limit shows (right after the exec it may not have got that far yet).
mkfifo wacht
"$CLI" ls w.zvk <wacht >/dev/null 2>&1 &
pid=$!
exec 9>wacht
core_limit=
for _ in $(seq 200); do
    if [ "$(readlink /proc/$pid/exe 2>/dev/null)" = "$(readlink -f "$CLI")" ]; then
        core_limit=$(awk '/^Max core file size/ {print $5 "/" $6}' /proc/$pid/limits 2>/dev/null)
        [ "$core_limit" = 0/0 ] && break
    fi
    sleep 0.05
done
exec 9>&-
wait $pid
check "the program runs without core dumps" test "$core_limit" = 0/0

"$CLI" >/dev/null 2>&1
check "no arguments is a usage error" test $? = 1
"$CLI" frobnicate >/dev/null 2>&1
check "unknown command is a usage error" test $? = 1

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
