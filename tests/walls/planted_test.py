#!/usr/bin/env python3
"""Plants each kind of breach of the walls in a copy of the tree and sees the walls check fail;
the untouched copy passes. Usage: planted_test.py SOURCE_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.abspath(sys.argv[1])
CHECK = os.path.join(SOURCE, 'tests', 'walls', 'check_walls.py')

# (what, file, text added at its top, or None for a CMake line appended to the file)
BREACHES = [
    ('a quoted header across a wall', 'src/platform/display.cpp', '#include "kit/common/rows.h"\n'),
    ('a project header in angle brackets', 'src/platform/display.cpp', '#include <kit/common/rows.h>\n'),
    ('a path through ..', 'src/platform/display.cpp', '#include "platform/../kit/common/rows.h"\n'),
    ('a banned library', 'src/kit/common/rows.cpp', '#include <curl/curl.h>\n'),
    ('a window library in the editors\' tools', 'src/tools/lint.cpp', '#include <SDL2/SDL.h>\n'),
    ('the driver\'s core reaching the screens', 'src/driver/script.cpp',
     '#include "screens/routes.h"\n'),
    ('a tool reaching into src/', 'tools/assets/main.cpp', '#include "platform/display.h"\n'),
    ('a file outside every module', 'src/stray/stray.cpp', '#include "platform/display.h"\n'),
    ('a link edge across a wall', 'src/platform/CMakeLists.txt', None),
]


def copy_tree(dest):
    for name in ('src', 'tools', 'cmake', 'tests/walls'):
        shutil.copytree(os.path.join(SOURCE, name), os.path.join(dest, name),
                        ignore=shutil.ignore_patterns('*.png', '*.ttf', '*.jpg'))
    shutil.copy(os.path.join(SOURCE, 'CMakeLists.txt'), dest)


def links_of(tree):
    """Configures the copy (nothing built) and returns the link edges file it writes."""
    build = os.path.join(tree, 'build')
    r = subprocess.run(['cmake', '-S', tree, '-B', build, '-DKORVA_TESTS=OFF', '-DKORVA_BENCH=OFF',
                        f'-DKORVA_DEMO_DIR={SOURCE}/demo'],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        raise SystemExit('configure of the copy failed:\n' + r.stdout[-3000:])
    return os.path.join(build, 'link_edges.txt')


def walls(tree, links):
    r = subprocess.run([sys.executable, CHECK, tree, '--links', links],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return r.returncode, r.stdout


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        clean = os.path.join(tmp, 'clean')
        copy_tree(clean)
        code, out = walls(clean, links_of(clean))
        if code != 0:
            print('the untouched copy fails the walls:\n' + out)
            return 1
        for i, (what, path, text) in enumerate(BREACHES):
            tree = os.path.join(tmp, f'breach{i}')
            copy_tree(tree)
            target = os.path.join(tree, path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if text is None:
                with open(target, 'a') as f:
                    f.write('\ntarget_link_libraries(korva_platform PUBLIC korva_kit)\n')
                links = links_of(tree)
            else:
                before = open(target).read() if os.path.exists(target) else ''
                with open(target, 'w') as f:
                    f.write(text + before)
                links = os.path.join(clean, 'build', 'link_edges.txt')
            code, out = walls(tree, links)
            if code == 0:
                print(f'NOT CAUGHT: {what} ({path})')
                failures += 1
            else:
                print(f'caught: {what}: {out.splitlines()[0]}')
            shutil.rmtree(tree)
    print(f'{len(BREACHES) - failures} of {len(BREACHES)} planted breaches caught')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
