"""The environment of a run in a fresh home: HOME and every XDG folder but the resources' below
it, the runtime folder private."""
import os


def fresh_home_env(home):
    env = dict(os.environ)
    for key in [k for k in env if k.startswith("XDG_") and k != "XDG_DATA_DIRS"]:
        del env[key]
    env["HOME"] = home
    for sub in ("config", "data", "cache", "state"):
        env["XDG_%s_HOME" % sub.upper()] = os.path.join(home, sub)
    env["XDG_RUNTIME_DIR"] = os.path.join(home, "runtime")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    return env
