# The FreeCAD side of the program's job folder: runs each "<name>.py" dropped into the folder by
# calling its job (), answers with "<name>.done", shows that it lives through ".alive" and ends
# on ".finalize" or when the folder is gone.
import os
import time
import traceback

ALIVE = ".alive"
FINALIZE = ".finalize"
STARTUP = "startup.py"


def _touch(path):
    # The folder may vanish at any moment; that ends the loop, not with a fault.
    try:
        with open(path, "a", encoding="utf-8"):
            pass
        os.utime(path, None)
    except OSError:
        pass


class JobScheduler:
    def __init__(self, root, poll=0.2, alive_every=1.0):
        self.root = os.path.abspath(root)
        self.poll = poll
        self.alive_every = alive_every

    def _path(self, name):
        return os.path.join(self.root, name)

    def _finalize_requested(self):
        marker = self._path(FINALIZE)
        if not os.path.exists(marker):
            return False
        try:
            os.remove(marker)
        except OSError:
            pass
        return True

    def _job_names(self):
        try:
            names = os.listdir(self.root)
        except OSError:
            return []
        return sorted(n[:-3] for n in names if n.endswith(".py") and n != STARTUP)

    def _namespace(self, file_name):
        ns = {"__name__": "__job__", "__file__": file_name}
        try:
            import FreeCAD
            ns["FreeCAD"] = FreeCAD
            ns["App"] = FreeCAD
        except ImportError:
            pass
        try:
            import fcu
            ns["fcu"] = fcu
        except ImportError:
            pass
        return ns

    def run_job(self, name):
        file_name = self._path(name + ".py")
        try:
            with open(file_name, encoding="utf-8") as f:
                source = f.read()
            # Removed before it runs, so that a failing job is never run twice.
            os.remove(file_name)
            ns = self._namespace(file_name)
            exec(compile(source, file_name, "exec"), ns)
            if callable(ns.get("job")):
                ns["job"]()
        except Exception:
            traceback.print_exc()
        finally:
            # The program waits for this marker whether the job succeeded or not.
            _touch(self._path(name + ".done"))

    def processForEver(self):
        last_alive = None
        while os.path.isdir(self.root):
            if self._finalize_requested():
                return
            now = time.monotonic()
            if last_alive is None or now - last_alive >= self.alive_every:
                _touch(self._path(ALIVE))
                last_alive = now
            for name in self._job_names():
                self.run_job(name)
                _touch(self._path(ALIVE))
                last_alive = time.monotonic()
            time.sleep(self.poll)
