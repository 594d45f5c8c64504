"""What the loopback peer servers of the tests share (tests/net/peers/peers.py, tests/app/peers/site.py):
ports, nginx as a child, DIR/peers.env, and staying up until stopped or idle."""
import fcntl
import os
import socket
import socketserver
import subprocess
import time


def free_port(kind=socket.SOCK_STREAM):
    s = socket.socket(socket.AF_INET, kind)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class ThreadingTCP(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True


def read_head(conn, limit):
    """The bytes received until a request head's blank line (or about limit bytes, with any body bytes that
    came along); None when the client closed first. Socket errors reach the caller."""
    data = b""
    while b"\r\n\r\n" not in data and len(data) < limit:
        chunk = conn.recv(65536)
        if not chunk:
            return None
        data += chunk
    return data



def nginx_conf(directory, connections, http_body):
    """The configuration of a foreground nginx that keeps every file under directory/nginx; http_body
    (types, servers) goes inside its http block as it is."""
    return (
        "daemon off;\n"
        "master_process off;\n"
        "worker_processes 1;\n"
        "pid {dir}/nginx/nginx.pid;\n"
        "error_log {dir}/nginx/error.log warn;\n"
        "events {{ worker_connections {conn}; }}\n"
        "http {{\n"
        "    access_log off;\n"
        "    client_body_temp_path {dir}/nginx/tmp/body;\n"
        "    proxy_temp_path {dir}/nginx/tmp/proxy;\n"
        "    fastcgi_temp_path {dir}/nginx/tmp/fastcgi;\n"
        "    uwsgi_temp_path {dir}/nginx/tmp/uwsgi;\n"
        "    scgi_temp_path {dir}/nginx/tmp/scgi;\n"
    ).format(dir=directory, conn=connections) + http_body + "}\n"

def start_nginx(directory, conf):
    """Writes DIR/nginx/nginx.conf and starts nginx on it in the foreground, its output in DIR/nginx."""
    with open(os.path.join(directory, "nginx", "nginx.conf"), "w") as f:
        f.write(conf)
    log = open(os.path.join(directory, "nginx", "stderr.log"), "wb")
    return subprocess.Popen(
        ["nginx", "-p", os.path.join(directory, "nginx"), "-c", os.path.join(directory, "nginx", "nginx.conf"),
         "-e", os.path.join(directory, "nginx", "error.log")],
        stdout=log, stderr=log)


def wait_port(port, children, limit=10.0):
    """True once 127.0.0.1:port takes a connection; false after limit seconds or when a child dies."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline and all(c.poll() is None for c in children):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.5).close()
            return True
        except OSError:
            time.sleep(0.05)
    return False


def write_env(directory, env):
    """Publishes DIR/peers.env (KEY=VALUE lines) in one rename, so a reader never sees half of it."""
    tmp = os.path.join(directory, "peers.env.tmp")
    with open(tmp, "w") as f:
        for k, v in env.items():
            f.write("%s=%s\n" % (k, v))
    os.replace(tmp, os.path.join(directory, "peers.env"))


def idle_for(directory):
    """Seconds since a test last used the peers; endless once the folder is gone."""
    try:
        return time.time() - os.stat(os.path.join(directory, "used")).st_mtime
    except OSError:
        return float("inf")


def run_until_idle(directory, idle, children):
    """Returns after a day at the latest, at once when a child dies, and with idle > 0 once no test has
    used the peers for idle seconds. The idle check holds the start lock, so a starting test either
    sees these peers still listed and used, or starts new ones."""
    deadline = time.monotonic() + 24 * 3600
    while time.monotonic() < deadline:
        if any(c.poll() is not None for c in children):
            break
        if idle > 0 and idle_for(directory) > idle:
            # Held until this process exits, so that no one starts new peers while these stop.
            try:
                lock = open(os.path.join(directory, "start.lock"), "w")
            except OSError:
                break  # the folder is gone
            fcntl.flock(lock, fcntl.LOCK_EX)
            if idle_for(directory) > idle:
                break
            lock.close()
        time.sleep(0.5)
