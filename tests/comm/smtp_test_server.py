#!/usr/bin/python3
"""A local SMTP server for the tests and benchmarks (python3-aiosmtpd).

Listens on 127.0.0.1 at the given port (0: a free one) and prints
"READY <port>" once it accepts connections. Every message received is stored
as <n>.eml (the bytes of the DATA phase) and <n>.json (envelope, login used,
whether TLS was on, and the message as Python's own e-mail parser decodes it),
n counting from 1 per server run.
"""

import argparse
import asyncio
import base64
import email
import email.header
import email.policy
import email.utils
import json
import logging
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

# --refuse STAGE: the refusal a server gives at that stage of the conversation.
REFUSALS = {
    "greeting": "554 5.3.2 telmar-test Service currently unavailable",
    "ehlo": "550 5.7.1 Client host rejected: Access denied",  # EHLO and HELO alike
    "starttls": "454 4.7.0 TLS not available due to local problem",
    "auth": "535 5.7.8 Authentication credentials invalid",
    "mail": "553 5.7.1 Sender address rejected: not owned by user",
    "rcpt": "550 5.1.1 Recipient address rejected: User unknown in local recipient table",
    "data": "554 5.5.1 Error: no valid recipients",
    "message": "554 5.6.0 Message content rejected",
}
# --helo-only: how a server that predates EHLO answers it.
EHLO_UNKNOWN = "502 5.5.2 Error: command not recognized"


def decode_2047(value):
    if value is None:
        return None
    return str(email.header.make_header(email.header.decode_header(value)))


def describe(raw):
    """The message as an independent parser sees it."""
    message = email.message_from_bytes(raw, policy=email.policy.default)
    legacy = email.message_from_bytes(raw)  # raw parameters, for both file-name forms
    # The address parser of Python's new policy keeps the blank between two
    # encoded words of a display name, which RFC 2047 says to drop; the older
    # decoder follows the RFC.
    from_name, from_address = email.utils.parseaddr(decode_2047(legacy["from"]) or "")
    summary = {
        "subject": str(message["subject"]) if message["subject"] is not None else None,
        "fromName": from_name if legacy["from"] else None,
        "fromAddress": from_address if legacy["from"] else None,
        "to": str(message["to"]) if message["to"] is not None else None,
        "headers": {name: str(value) for name, value in legacy.items()},
        "contentType": message.get_content_type(),
        "body": None,
        "attachments": [],
    }
    legacy_parts = list(legacy.walk())
    for index, part in enumerate(message.walk()):
        if part.is_multipart():
            continue
        if part.get_content_disposition() == "attachment":
            old = legacy_parts[index]
            summary["attachments"].append({
                "filename": part.get_filename(),
                # each form on its own: filename*= (RFC 2231), filename= and name= (RFC 2047)
                "filename2231": parameter(old, "content-disposition", "filename", rfc2231=True),
                "filename2047": parameter(old, "content-disposition", "filename"),
                "name2047": parameter(old, "content-type", "name"),
                "transferEncoding": part["content-transfer-encoding"],
                "content": base64.b64encode(part.get_content()).decode("ascii"),
            })
        elif summary["body"] is None and part.get_content_type() == "text/plain":
            summary["body"] = part.get_content()
            summary["bodyCharset"] = part.get_content_charset()
            summary["bodyTransferEncoding"] = part["content-transfer-encoding"]
    return summary


def parameter(part, header, name, rfc2231=False):
    """A parameter in one of its two forms, decoded by that form's rules."""
    for key, value in part.get_params(header=header) or []:
        if key != name or isinstance(value, tuple) != rfc2231:
            continue
        return email.utils.collapse_rfc2231_value(value) if rfc2231 else decode_2047(value)
    return None


class RefusingSMTP(SMTP):
    """Refuses the greeting, STARTTLS or the DATA command when told to, or
    hangs up at RCPT without a reply."""

    def __init__(self, handler, refuse, hang_up, **options):
        super().__init__(handler, **options)
        self.refuse = refuse
        self.hang_up = hang_up
        self.greeted = False

    async def push(self, status):
        if not self.greeted:
            self.greeted = True
            if self.refuse == "greeting":
                status = REFUSALS["greeting"]
        await super().push(status)

    async def smtp_STARTTLS(self, arg):
        if self.refuse == "starttls":
            await self.push(REFUSALS["starttls"])
            return
        await super().smtp_STARTTLS(arg)

    async def smtp_RCPT(self, arg):
        if self.hang_up == "rcpt":
            self.transport.close()
            return
        await super().smtp_RCPT(arg)

    async def smtp_DATA(self, arg):
        if self.refuse == "data":
            await self.push(REFUSALS["data"])
            return
        await super().smtp_DATA(arg)


class Handler:
    def __init__(self, args):
        self.args = args
        self.count = 0

    async def handle_HELO(self, server, session, envelope, hostname):
        if self.args.refuse == "ehlo":
            return REFUSALS["ehlo"]
        session.host_name = hostname
        return "250 %s" % server.hostname

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        if self.args.refuse == "ehlo":
            return [REFUSALS["ehlo"]]
        if self.args.helo_only:
            return [EHLO_UNKNOWN]
        session.host_name = hostname
        if self.args.no_auth:  # aiosmtpd always knows AUTH: leave it out of the reply
            responses = [line for line in responses if not line[4:].startswith("AUTH")]
            responses[-1] = "250 " + responses[-1][4:]
        return responses

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if self.args.refuse == "mail":
            return REFUSALS["mail"]
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.args.refuse == "rcpt":
            return REFUSALS["rcpt"]
        if address in self.args.slow_rcpt:
            await asyncio.sleep(0.5)
        if address in self.args.refuse_rcpt:
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        if address in self.args.defer_rcpt:
            return "450 4.2.1 <%s>: Mailbox busy, try again later" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.args.refuse == "message":
            return REFUSALS["message"]
        self.count += 1
        if self.args.store:
            base = os.path.join(self.args.store, str(self.count))
            with open(base + ".eml.part", "wb") as f:
                f.write(envelope.original_content)
            record = {
                "mailFrom": envelope.mail_from,
                "rcptTos": envelope.rcpt_tos,
                "login": getattr(session, "telmar_login", None),
                "password": getattr(session, "telmar_password", None),
                "tls": session.ssl is not None,
            }
            try:
                record["message"] = describe(envelope.original_content)
            except Exception as error:  # a message the parser rejects is a finding too
                record["parseError"] = repr(error)
            with open(base + ".json", "w", encoding="utf-8") as f:
                json.dump(record, f, ensure_ascii=False)
            os.replace(base + ".eml.part", base + ".eml")
        return "250 Message accepted"


class Authenticator:
    def __init__(self, login, password, refuse):
        self.login = login
        self.password = password
        self.refuse = refuse

    def __call__(self, server, session, envelope, mechanism, auth_data):
        if self.refuse:
            return AuthResult(success=False, handled=False, message=REFUSALS["auth"])
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        login = auth_data.login.decode("utf-8", "replace")
        password = auth_data.password.decode("utf-8", "replace")
        if login == self.login and password == self.password:
            session.telmar_login = login
            session.telmar_password = password
            return AuthResult(success=True)
        return AuthResult(success=False, handled=False)


def main():
    # aiosmtpd warns about its own use of Session.login_data at every login
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--store", help="folder for the received messages")
    parser.add_argument("--login", default="telmar")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--no-auth", action="store_true", help="offer no AUTH at all")
    parser.add_argument("--no-auth-login", action="store_true", help="offer AUTH PLAIN only")
    parser.add_argument("--cert", help="certificate chain (PEM): offer STARTTLS")
    parser.add_argument("--key", help="the certificate's private key (PEM)")
    parser.add_argument("--refuse-rcpt", action="append", default=[],
                        help="refuse this recipient address")
    parser.add_argument("--refuse", choices=sorted(REFUSALS),
                        help="refuse at this stage: the greeting, EHLO (and HELO), "
                        "STARTTLS, AUTH, MAIL, RCPT, the DATA command, or the message after it")
    parser.add_argument("--helo-only", action="store_true",
                        help="refuse EHLO as a server that knows only HELO does")
    parser.add_argument("--hang-up", choices=["rcpt"],
                        help="close the connection at this command without a reply")
    parser.add_argument("--slow-rcpt", action="append", default=[],
                        help="answer RCPT for this recipient after half a second")
    parser.add_argument("--defer-rcpt", action="append", default=[],
                        help="refuse this recipient address for now (a 4xx reply)")
    args = parser.parse_args()

    if args.store:
        os.makedirs(args.store, exist_ok=True)
    tls_context = None
    if args.cert:
        tls_context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls_context.load_cert_chain(args.cert, args.key)

    handler = Handler(args)
    options = {"hostname": "telmar-test", "tls_context": tls_context, "auth_require_tls": False}
    if not args.no_auth:
        options["authenticator"] = Authenticator(args.login, args.password,
                                                 args.refuse == "auth")
        if args.no_auth_login:
            options["auth_exclude_mechanism"] = ["LOGIN"]

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(lambda: RefusingSMTP(handler, args.refuse, args.hang_up, **options),
                           host="127.0.0.1", port=args.port))
    print("READY %d" % server.sockets[0].getsockname()[1], flush=True)
    try:
        loop.run_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
