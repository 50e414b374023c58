#!/usr/bin/python3
"""Three SMTP servers (aiosmtpd) for the mail sender's tests, recording everything to a folder. Prints the ports of
the STARTTLS, plain and implicit-TLS servers on the first line of its output, separated by blanks; the last is 465,
or 0 when that port cannot be bound.

  smtp-server.py CERT KEY FOLDER USER PASSWORD

  starttls  offers STARTTLS and requires it before AUTH (LOGIN, PLAIN) and MAIL
  plain     offers no STARTTLS, but would take AUTH and MAIL in the clear (what a client must never give it)
  implicit  TLS from the first byte, AUTH (LOGIN, PLAIN)

FOLDER/events holds one line per AUTH and MAIL: "<server> AUTH <mechanism> <user> ok|refused", "<server> MAIL
<address>". Every message taken is FOLDER/<n>.eml (as it came) and FOLDER/<n>.json: server, envelope sender and
recipients, the From, To, Subject and Content-Type headers, the parts in order (content type, file name, decoded
payload as hex).
"""
import asyncio
import json
import os
import ssl
import sys
import warnings
from email import message_from_bytes, policy

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

warnings.simplefilter("ignore", DeprecationWarning)  # aiosmtpd's own use of its old names
cert, key, folder, user, password = sys.argv[1:6]
counter = [0]


def event(line):
    with open(os.path.join(folder, "events"), "a") as f:
        f.write(line + "\n")


class Handler:
    def __init__(self, name):
        self.name = name

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        event("%s MAIL %s" % (self.name, address))
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        counter[0] += 1
        n = counter[0]
        with open(os.path.join(folder, "%d.eml" % n), "wb") as f:
            f.write(envelope.original_content or envelope.content)
        msg = message_from_bytes(envelope.original_content or envelope.content, policy=policy.compat32)
        parts = []
        for part in (msg.get_payload() if msg.is_multipart() else [msg]):
            payload = part.get_payload(decode=True) or b""
            parts.append({"type": part.get_content_type(), "charset": part.get_content_charset() or "",
                          "filename": part.get_filename() or "",
                          "disposition": part.get("Content-Disposition", "").split(";")[0].strip(),
                          "hex": payload.hex()})
        record = {"server": self.name, "mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                  "from": msg.get("From", ""), "to": msg.get("To", ""), "subject": msg.get("Subject", ""),
                  "date": msg.get("Date", ""), "content_type": msg.get_content_type(), "parts": parts}
        tmp = os.path.join(folder, "%d.json.tmp" % n)
        with open(tmp, "w") as f:
            json.dump(record, f)
        os.rename(tmp, os.path.join(folder, "%d.json" % n))
        return "250 Message accepted"


def authenticator(name):
    def check(server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        ok = auth_data.login.decode() == user and auth_data.password.decode() == password
        event("%s AUTH %s %s %s" % (name, mechanism, auth_data.login.decode(), "ok" if ok else "refused"))
        return AuthResult(success=ok, handled=False)  # the server answers 535 itself
    return check


async def main():
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    loop = asyncio.get_running_loop()
    servers = []

    def factory(name, **kwargs):
        return lambda: SMTP(Handler(name), hostname="localhost", authenticator=authenticator(name), **kwargs)

    # The plain server would take a password in the clear: the client must never get that far.
    for name, kwargs, tls in (
            ("starttls", dict(tls_context=context, require_starttls=True, auth_require_tls=True), None),
            ("plain", dict(auth_require_tls=False), None)):
        servers.append(await loop.create_server(factory(name, **kwargs), "127.0.0.1", 0, ssl=tls))
    ports = [s.sockets[0].getsockname()[1] for s in servers]
    # Clients speak TLS from the first byte on port 465 only; without the right to bind it, 0 says so.
    try:
        servers.append(await loop.create_server(factory("implicit", auth_require_tls=False), "127.0.0.1", 465,
                                                ssl=context))
        ports.append(465)
    except OSError:
        ports.append(0)
    print(" ".join(str(p) for p in ports), flush=True)
    await asyncio.Event().wait()


asyncio.run(main())
