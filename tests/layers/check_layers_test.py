"""The folder-cycle check on small made-up source trees."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check-layers')


def run_check(files):
    """Writes {path: text} under a fresh src/ and runs the check on it."""
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, 'src')
        for path, text in files.items():
            full = os.path.join(src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w', encoding='utf-8') as out:
                out.write(text)
        done = subprocess.run([sys.executable, CHECK, src], capture_output=True, text=True)
        return done.returncode, done.stdout


class FolderCycles(unittest.TestCase):
    def test_cycles_fail_and_name_their_folders(self):
        cases = [
            ('two folders', {
                'a/x.h': '#include "b/y.h"\n',
                'b/y.cpp': '#include "a/x.h"\n',
                'b/y.h': '',
            }, 'a -> b -> a'),
            ('three folders', {
                'a/x.h': '#include "b/y.h"\n',
                'b/y.h': '#include "c/z.h"\n',
                'c/z.cpp': '#include "a/x.h"\n',
                'c/z.h': '',
            }, 'a -> b -> c -> a'),
            ('through a nested folder', {
                'a/deep/x.cpp': '#include "b/y.h"\n',
                'b/y.h': '#include "a/deep/x.h"\n',
                'a/deep/x.h': '',
            }, 'a -> b -> a'),
        ]
        for name, files, cycle in cases:
            with self.subTest(name):
                code, out = run_check(files)
                self.assertEqual(code, 1, out)
                self.assertIn(cycle, out)

    def test_includes_that_point_down_pass(self):
        cases = [
            ('a chain', {
                'top/t.cpp': '#include "mid/m.h"\n#include "base/b.h"\n',
                'mid/m.h': '#include "base/b.h"\n',
                'base/b.h': '#include <QString>\n#include "b2.h"\n',
                'base/b2.h': '',
            }),
            # The compiler takes the file beside the includer first: a/x.cpp
            # reaches a/b/y.h, not the top-level b/y.h that includes a.
            ('beside the includer wins', {
                'a/x.cpp': '#include "b/y.h"\n',
                'a/b/y.h': '',
                'b/y.h': '#include "a/x.h"\n',
                'a/x.h': '',
            }),
        ]
        for name, files in cases:
            with self.subTest(name):
                code, out = run_check(files)
                self.assertEqual(code, 0, out)
                self.assertIn('no cycle', out)

    def test_an_include_found_only_through_another_folder_fails(self):
        code, out = run_check({
            'win/shell/frame.cpp': '#include "shell/rules.h"\n',
            'win/shell/rules.h': '',
        })
        self.assertEqual(code, 1, out)
        self.assertIn('win/shell/frame.cpp:1: "shell/rules.h"', out)


if __name__ == '__main__':
    unittest.main()
