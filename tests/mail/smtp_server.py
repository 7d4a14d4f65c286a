#!/usr/bin/python3
"""A local SMTP server for the mail tests (aiosmtpd on 127.0.0.1).

Prints "PORT <n>" once it listens, records every accepted message, parsed, as a JSON list
in --out, and ends when its standard input closes.

Modes: plain; auth (PLAIN and LOGIN over the plain connection, no STARTTLS); auth-login
(LOGIN only, after STARTTLS when --cert is given);
starttls (STARTTLS offered, login only after it); tls (TLS from the first byte);
close-data (the connection closes at the DATA of message --at, the first by default);
close-after-data (message --at is taken whole and recorded, then the connection closes without a
reply); stall-after-data (message --at is taken whole and recorded, and never answered);
stall (message --at is never answered); bye-after-data (221 and close right after the
message's 250); helo-only (EHLO refused); slow (each message answered after 2 s); silent (a
socket that never greets); no-auth (STARTTLS offered, no AUTH advertised); endless (a
greeting of "220-" lines without end, as fast as they are read, at most 200,000); long-line
(a greeting of 100,000 characters with no line end); drip (one "220-" line every 100 ms, a
greeting that never ends); no-smtputf8 (as plain, without the SMTPUTF8 extension).

The server is strict, as a careful MTA is: an envelope address whose domain is not in ASCII
form, or that is beyond ASCII without SMTPUTF8, is refused; so is a message with a bare LF or
CR, 8-bit data without SMTPUTF8, a line over 998 characters, a header line of encoded words
over 76, or any defect Python's email parser finds in its strict policy (raise_on_defect). A
local part beyond ASCII is the one defect that parser reports for what RFC 6532 allows: it is
let through only in a message sent with SMTPUTF8.

Every byte the server reads (after any decryption) is appended to --out + ".wire", so a test
can tell what the client ever said, a password included.
"""
import argparse
import asyncio
import base64
import email
import email.errors
import email.policy
import json
import os
import re
import socket
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--mode", default="plain")
    p.add_argument("--out", required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user", default="user")
    p.add_argument("--password", default="secret")
    p.add_argument("--reject", default="", help="a recipient answered with 550")
    p.add_argument("--data-reply", default="", help="ADDRESS=REPLY: the message to ADDRESS answered so after DATA")
    p.add_argument("--at", type=int, default=1, help="the message that close-data or stall acts on")
    p.add_argument("--count-only", action="store_true", help="record only how many messages came")
    return p.parse_args()


STRICT = email.policy.default.clone(raise_on_defect=True)
LABEL = r"[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
HOST = re.compile(LABEL + r"(?:\." + LABEL + r")*")
# The address literals of RFC 5321, 4.1.3.
LITERAL = re.compile(r"\[(?:\d{1,3}(?:\.\d{1,3}){3}|IPv6:[0-9A-Fa-f:.]+)\]")


def address_refusal(address, smtputf8, what):
    """The reply to an envelope address a strict server refuses, or None."""
    local, at, domain = address.rpartition("@")
    if not at or not (HOST.fullmatch(domain) or LITERAL.fullmatch(domain)):
        return "501 5.1.%s Bad %s address syntax" % ("7" if what == "sender" else "3", what)
    if not address.isascii() and not smtputf8:
        return "553 5.6.7 %s address beyond ASCII without SMTPUTF8" % what
    return None


def strict_parse(content, smtputf8):
    """The message parsed in the strict policy, or the reply that refuses it."""
    if re.search(rb"(?<!\r)\n|\r(?!\n)", content):
        return None, "554 5.6.0 bare LF or CR in the message"
    if not smtputf8 and not content.isascii():
        return None, "554 5.6.7 8-bit data without SMTPUTF8"
    lines = content.split(b"\r\n")
    if max(len(line) for line in lines) > 998:
        return None, "554 5.6.0 a line over 998 characters"
    for line in lines[:lines.index(b"") if b"" in lines else len(lines)]:
        if b"=?" in line and len(line) > 76:
            return None, "554 5.6.0 a header line of encoded words is %d characters" % len(line)
    try:
        if smtputf8:
            msg = email.message_from_string(content.decode("utf-8"), policy=STRICT)
        else:
            msg = email.message_from_bytes(content, policy=STRICT)
        for name, value in msg.items():
            for defect in value.defects:
                if not (smtputf8 and isinstance(defect, email.errors.NonASCIILocalPartDefect)):
                    return None, "554 5.6.0 header %s: %s" % (name, defect.__class__.__name__)
        for part in msg.walk():
            if not part.is_multipart():
                part.get_payload(decode=True)
    except Exception as error:  # a defect raised, or bytes that are no UTF-8
        return None, "554 5.6.0 %s: %s" % (error.__class__.__name__, error)
    return msg, None


class Recorder:
    def __init__(self, args):
        self.args = args
        self.messages = []
        self.write()

    def write(self):
        tmp = self.args.out + ".tmp"
        with open(tmp, "w") as f:
            json.dump(self.messages, f)
        os.replace(tmp, self.args.out)

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        refusal = address_refusal(address, envelope.smtp_utf8, "sender")
        if refusal:
            return refusal
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.args.reject and address == self.args.reject:
            return "550 5.1.1 No such user"
        refusal = address_refusal(address, envelope.smtp_utf8, "recipient")
        if refusal:
            return refusal
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.args.mode == "slow":
            await asyncio.sleep(2)
        if self.args.data_reply:
            address, reply = self.args.data_reply.split("=", 1)
            if address in envelope.rcpt_tos:
                return reply
        if self.args.count_only:
            self.messages.append(len(envelope.original_content))
            if len(self.messages) % 50 == 0:
                self.write()
            return "250 OK"
        msg, refusal = strict_parse(envelope.original_content, envelope.smtp_utf8)
        if refusal:
            return refusal
        body = msg.get_body(("plain",))
        login = session.auth_data
        record = {
            "from": envelope.mail_from,
            "to": envelope.rcpt_tos,
            "smtputf8": envelope.smtp_utf8,
            "tls": session.ssl is not None or server.transport.get_extra_info("ssl_object") is not None,
            "login": login.login.decode() if isinstance(login, LoginPassword) else None,
            "headers": [[k, str(v)] for k, v in msg.items()],
            "body": body.get_content().replace("\r\n", "\n") if body is not None else None,
            "attachments": [
                {
                    "filename": part.get_filename(),
                    "type": part.get_content_type(),
                    "data": base64.b64encode(part.get_payload(decode=True)).decode(),
                }
                for part in msg.iter_attachments()
            ],
            "longest_line": max(len(line) for line in envelope.original_content.split(b"\r\n")),
        }
        self.messages.append(record)
        self.write()
        if self.args.mode in ("close-after-data", "stall-after-data") and TestSMTP.data_commands == self.args.at:
            # The data arrived whole; the client never learns so.
            if self.args.mode == "close-after-data":
                server.transport.close()
            await asyncio.sleep(3600)
        return "250 OK"


class TestSMTP(SMTP):
    data_commands = 0

    def data_received(self, data):
        with open(self.event_handler.args.out + ".wire", "ab") as f:
            f.write(data)
        super().data_received(data)

    async def push(self, status):
        if self.event_handler.args.mode == "no-auth" and status.startswith("250-AUTH"):
            return
        await super().push(status)

    async def smtp_EHLO(self, hostname):
        if self.event_handler.args.mode == "helo-only":
            await self.push("502 5.5.1 Command not implemented")
            return
        await super().smtp_EHLO(hostname)

    async def smtp_DATA(self, arg):
        TestSMTP.data_commands += 1
        acts = TestSMTP.data_commands == self.event_handler.args.at
        if self.event_handler.args.mode == "close-data" and acts:
            self.transport.close()
            return
        if self.event_handler.args.mode == "stall" and acts:
            await asyncio.sleep(3600)
            return
        await super().smtp_DATA(arg)
        if self.event_handler.args.mode == "bye-after-data" and not self.transport.is_closing():
            # The goodbye follows the acceptance at once, before any QUIT.
            await self.push("221 Bye")
            self.transport.close()


def main():
    args = parse_args()
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    recorder = Recorder(args)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == args.user
              and auth_data.password.decode() == args.password)
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    kwargs = {"authenticator": authenticator, "auth_require_tls": False,
              "enable_SMTPUTF8": args.mode != "no-smtputf8"}
    server_ssl = None
    if args.mode == "auth-login":
        kwargs["auth_exclude_mechanism"] = ["PLAIN"]
        if context:
            kwargs.update(tls_context=context, auth_require_tls=True)
    elif args.mode in ("starttls", "no-auth"):
        kwargs.update(tls_context=context, auth_require_tls=True)
    elif args.mode == "tls":
        server_ssl = context

    if args.mode in ("endless", "long-line", "drip"):
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(5)
        listener.setblocking(False)
        port = listener.getsockname()[1]

        async def greet(conn):
            try:
                if args.mode == "long-line":
                    await loop.sock_sendall(conn, b"220 " + b"x" * 100000)
                    await asyncio.sleep(3600)
                for _ in range(200000):
                    await loop.sock_sendall(conn, b"220-still greeting\r\n")
                    if args.mode == "drip":
                        await asyncio.sleep(0.1)
            except OSError:
                pass  # the client hung up, as it should
            finally:
                conn.close()

        async def serve():
            while True:
                conn, _ = await loop.sock_accept(listener)
                conn.setblocking(False)
                loop.create_task(greet(conn))

        loop.create_task(serve())
    elif args.mode == "silent":
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(5)
        port = listener.getsockname()[1]
        held = []

        def accept():
            conn, _ = listener.accept()
            held.append(conn)  # kept open, never spoken to

        loop.add_reader(listener, accept)
    else:
        server = loop.run_until_complete(loop.create_server(
            lambda: TestSMTP(recorder, **kwargs), host="127.0.0.1", port=0, ssl=server_ssl))
        port = server.sockets[0].getsockname()[1]

    def stdin_closed():
        if not sys.stdin.buffer.read1(4096):
            loop.stop()

    loop.add_reader(sys.stdin, stdin_closed)
    print("PORT", port, flush=True)
    loop.run_forever()
    recorder.write()  # the count of the last messages, since --count-only writes every 50th


if __name__ == "__main__":
    main()
