#!/usr/bin/env bash
# Starts the real program on a private desktop (Xvfb, openbox, a session bus and the accessibility bus) with the
# brute-force protection and the mail to the safe on, and a real SMTP server (aiosmtpd, STARTTLS, a CA made here);
# saves the reopened vault under a new name through the real dialogs (drive-safe-mail.py) and checks that the server
# got the saved file as the attachment of one mail.
# Usage: drive-safe-mail.sh RUDAVADU RUDAVADU_CLI
set -uo pipefail
bin=$1
cli=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
start_desktop

# A CA and a certificate for localhost, and the SMTP servers recording to $tmp/mails.
mkdir -p "$tmp/mails"
printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' >"$tmp/server.ext"
ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
(cd "$tmp" && openssl req -x509 "${ec[@]}" -keyout ca.key -out ca.pem -days 2 -subj "/CN=Rudavadu Test CA" &&
    openssl req "${ec[@]}" -keyout server.key -out server.csr -subj /CN=localhost &&
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 \
        -extfile server.ext) >/dev/null 2>&1 || fail "could not make the certificates"
smtp_user=an@voorbeeld.nl
smtp_password='Zeer$geheim-42'
/usr/bin/python3 "$here/../platform/smtp-server.py" "$tmp/server.pem" "$tmp/server.key" "$tmp/mails" "$smtp_user" \
    "$smtp_password" >"$tmp/ports" 2>"$tmp/smtp.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s $tmp/ports ]] && break; sleep 0.1; done
read -r port _ <"$tmp/ports" || fail "the SMTP server did not start"

# The vault, reopened at start; the settings in the form of earlier versions' password (two base-31 digits a
# character), which the program reads.
vault=kluis.zvk
password='sesam open'
printf '<Group>\r\t<Name: Bank>\r\t<Item>\r\t\t<Name: ING>\r\t\t<Password: een>\r\t</Item>\r</Group>\r' >"$tmp/vault.txt"
printf '%s\n' "$password" | "$cli" import "$tmp/vault.txt" "$tmp/$vault" >/dev/null || fail "could not write the vault"
old_form=$(/usr/bin/python3 -c 'import sys
d="0123456789ABCDEFGHIJKLMNOPQRSTU"
print("".join(d[ord(c)//31]+d[ord(c)%31] for c in sys.argv[1]))' "$smtp_password")
cat >"$XDG_CONFIG_HOME/Rudavadu/Rudavadu.cfg" <<CFG
[FILE]
Name=$tmp/$vault
[MODUS]
SMode=2
[BRUTE FORCE PROTECTION]
Bfp=-1
BfpAantal=3
Mail=-1
SMTPHost=localhost
SMTPPort=$port
SMTPUser=$smtp_user
SMTPPwd=$old_form
SafeAddress=kluis@devozod.test
MailFrom=an@voorbeeld.nl
[ONLINE]
CaBundle=$tmp/ca.pem
CFG

"$bin" >"$tmp/program.log" 2>&1 &
pids+=($!)

/usr/bin/python3 "$here/drive-safe-mail.py" "$vault" "$password" "$tmp/gemaild.zvk" || fail "driving the window failed"

# One mail, from the sender to the safe, with the saved file as it is on disk.
[[ -s $tmp/mails/1.json ]] || fail "no mail arrived"
[[ ! -e $tmp/mails/2.json ]] || fail "more than one mail arrived"
/usr/bin/python3 - "$tmp/mails/1.json" "$tmp/gemaild.zvk" <<'PY' || fail "the mail is not the saved vault"
import json, sys
m = json.load(open(sys.argv[1]))
saved = open(sys.argv[2], "rb").read()
assert m["server"] == "starttls" and m["rcpt_tos"] == ["kluis@devozod.test"], m
assert m["from"] == "an@voorbeeld.nl" and m["subject"] == "Rudavadu-bestand", m
assert m["parts"][0]["filename"].startswith("an@voorbeeld.nl_") and m["parts"][0]["filename"].endswith("_gemaild.zvk")
assert bytes.fromhex(m["parts"][0]["hex"]) == saved
print("ok: the server got one mail with the saved vault as its attachment")
PY
