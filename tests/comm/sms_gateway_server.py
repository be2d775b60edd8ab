#!/usr/bin/env python3
"""Plays the three web short-message gateways (新浪, 搜狐, 163) on loopback.

Prints the port it listens on as its first line, then serves until killed.
Each request is appended to the log file as one JSON line: the raw request
target (bytes as Latin-1 characters), the Host, Cookie and User-Agent headers.

Answers:
  新浪 /cgi-bin/sms/sendto.cgi, 搜狐 /message/freesend.php: the service's error
    text when the password is "wrong" or the message holds "FAIL", else success.
  163 /in.jsp: a page whose "URL=" leads on to the `url` value, its host
    127.0.0.1 written as localhost, with a session; a password "wrong" or a user
    "nobody" leads to /public/usererror_tmp.html, which holds the error text.
  /service/sendmsg_pop.php: the session in a "Cookie" header line; with send=1
    it needs that cookie (403 without), and answers 500 when the message holds
    "FAIL". /Logout.jsp answers 500 for the user "logoutfails".
"""
import argparse
import http.server
import itertools
import json
import socketserver
import sys
import urllib.parse

GBK = "gbk"


def query_of(target):
    """The query of a raw target as {key: text}: split on '&' and the first '=',
    values percent-decoded and read as GBK; the addresses url and url1 as sent."""
    _, _, query = target.partition(b"?")
    values = {}
    for pair in query.split(b"&"):
        key, _, value = pair.partition(b"=")
        key = key.decode("latin-1")
        if key not in ("url", "url1"):
            value = urllib.parse.unquote_to_bytes(value)
        values[key] = value.decode(GBK, "replace")
    return values


class Gateway(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    sessions = {}  # session id -> login
    counter = itertools.count(1)
    log_path = None

    def log_message(self, *args):
        pass

    def answer(self, text, status=200, headers=()):
        body = text.encode(GBK)
        self.send_response(status)
        self.send_header("Content-Type", "text/html; charset=gbk")
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def record(self, target):
        entry = {
            "target": target.decode("latin-1"),
            "host": self.headers.get("Host"),
            "cookie": self.headers.get("Cookie"),
            "agent": self.headers.get("User-Agent"),
        }
        with open(self.log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps(entry) + "\n")

    def session(self):
        cookie = self.headers.get("Cookie") or ""
        sid = cookie.partition("JSESSIONID=")[2]
        return sid if sid in self.sessions else None

    def do_GET(self):
        line = self.raw_requestline.rstrip(b"\r\n")
        target = line[len(b"GET "):line.rindex(b" HTTP/")]
        self.record(target)
        path = target.partition(b"?")[0].decode("latin-1")
        query = query_of(target)

        if path == "/cgi-bin/sms/sendto.cgi":
            if query.get("passwd") == "wrong" or "FAIL" in query.get("msg", ""):
                return self.answer("<html>手机号／登录密码错误</html>")
            return self.answer("<html>短消息已经发出</html>")
        if path == "/message/freesend.php":
            if query.get("password") == "wrong" or "FAIL" in query.get("message", ""):
                return self.answer("<html>对不起，您输入的手机号错误，请重新输入！</html>")
            return self.answer("<html>短消息已经发出</html>")
        if path == "/in.jsp":
            if query.get("username") == "nobody":
                page = query["url1"] + "?reason=user"
            elif query.get("password") == "wrong":
                page = query["url1"] + "?reason=password"
            else:
                sid = "S%d" % next(self.counter)
                self.sessions[sid] = query.get("username")
                Gateway.pending = sid
                page = query["url"].replace("127.0.0.1", "localhost") + "&sid=" + sid
            return self.answer('<html><head><meta http-equiv="refresh" content="0;URL=%s">'
                               "</head></html>" % page)
        if path == "/public/usererror_tmp.html":
            if query.get("reason") == "user":
                return self.answer("<html>用户名不正确!</html>")
            return self.answer("<html>对不起，您的密码不正确! 请重新登录</html>")
        if path == "/service/redirect.php":
            return self.answer("<html>正在转向</html>")
        if path == "/service/sendmsg_pop.php":
            if query.get("send") != "1":
                sid = getattr(Gateway, "pending", None)
                Gateway.pending = None
                headers = [("Cookie", "JSESSIONID=" + sid)] if sid else []
                return self.answer("<html>发送短消息</html>", headers=headers)
            if not self.session():
                return self.answer("<html>请先登录</html>", status=403)
            if "FAIL" in query.get("message", ""):
                return self.answer("<html>系统忙</html>", status=500)
            return self.answer("<html>短消息已经发出</html>")
        if path == "/Logout.jsp":
            sid = self.session()
            login = self.sessions.pop(sid, None) if sid else None
            if login == "logoutfails":
                return self.answer("<html>系统忙</html>", status=500)
            return self.answer("<html>已退出</html>")
        return self.answer("<html>没有这个页面</html>", status=404)


class Server(http.server.HTTPServer):
    def server_bind(self):
        # HTTPServer's own looks the host name up, which may hang without DNS.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--log", required=True, help="file the requests are appended to")
    parser.add_argument("--port", type=int, default=0, help="0 takes a free port")
    args = parser.parse_args()
    Gateway.log_path = args.log
    server = Server(("127.0.0.1", args.port), Gateway)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    sys.exit(0)


if __name__ == "__main__":
    main()
