# The FreeCAD-side job scheduler without FreeCAD: jobs answered, faults survived, the ends.
import os
import shutil
import tempfile
import threading
import time
import unittest

import jobscheduler


class JobSchedulerTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.scheduler = jobscheduler.JobScheduler(self.root, poll=0.01, alive_every=0.05)
        self.failure = None
        self.thread = threading.Thread(target=self.run_scheduler, daemon=True)

    def run_scheduler(self):
        try:
            self.scheduler.processForEver()
        except BaseException as e:  # the test sees any fault that ended the loop
            self.failure = e

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)
        self.thread.join(5)
        self.assertIsNone(self.failure)

    def path(self, name):
        return os.path.join(self.root, name)

    def write(self, name, text):
        with open(self.path(name), "w", encoding="utf-8") as f:
            f.write(text)

    def wait_for(self, condition, what):
        until = time.monotonic() + 5
        while not condition():
            self.assertLess(time.monotonic(), until, what)
            time.sleep(0.01)

    def test_jobs_are_answered_and_finalize_ends(self):
        self.write("startup.py", "raise SystemExit('startup is no job')\n")
        out = self.path("out.txt").replace("\\", "\\\\")
        self.write("job.py", "\r\ndef job ():\r\n  open(\"%s\", \"w\").write(\"ran\")\r\n" % out)
        self.thread.start()
        self.wait_for(lambda: os.path.exists(self.path("job.done")), "job.done")
        with open(self.path("out.txt")) as f:
            self.assertEqual(f.read(), "ran")
        self.assertFalse(os.path.exists(self.path("job.py")))
        self.assertTrue(os.path.exists(self.path("startup.py")))
        self.assertTrue(os.path.exists(self.path(".alive")))
        self.write(".finalize", "")
        self.thread.join(5)
        self.assertFalse(self.thread.is_alive())
        self.assertFalse(os.path.exists(self.path(".finalize")))

    def test_failing_jobs_are_answered_too(self):
        self.write("bad.py", "def job ():\n  raise ValueError('no')\n")
        self.write("broken.py", "def job (:\n")
        self.thread.start()
        self.wait_for(lambda: os.path.exists(self.path("bad.done")), "bad.done")
        self.wait_for(lambda: os.path.exists(self.path("broken.done")), "broken.done")
        self.assertTrue(self.thread.is_alive())

    def test_ends_when_the_folder_is_gone(self):
        self.thread.start()
        self.wait_for(lambda: os.path.exists(self.path(".alive")), ".alive")
        shutil.rmtree(self.root)
        self.thread.join(5)
        self.assertFalse(self.thread.is_alive())


if __name__ == "__main__":
    unittest.main()
