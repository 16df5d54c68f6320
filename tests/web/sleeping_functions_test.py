#!/usr/bin/env python3
"""web/sleeping_functions.py on small programs: which functions it lists for Asyncify, for each
way a call may reach a sleep (directly, through a pointer of a sleeping signature, through an
exceptions' invoke_ with a constant or a pointer), and what the pointers' list leaves out.

Usage: tests/web/sleeping_functions_test.py   (needs Binaryen's wasm-as, wasm-opt, wasm-dis)
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "web", "sleeping_functions.py")

# The program: its functions by index (imports first) with the names C++ would give them, and
# its text. $sleep and $page_wait sleep (fd_write does not); an invoke_ calls the table's function
# its first argument names.
NAMES = ["emscripten_sleep", "__asyncjs__page_wait", "invoke_v", "invoke_vi", "fd_write",
         "hosts::wait(int, bool)", "platform::sleep_ms(int)", "game::title()", "ui::draw_text()",
         "std::__2::vector<int>::~vector()", "std::__2::function<void ()>::operator()() const",
         "game::menu_row()::$_0::operator()() const", "app::run_program(int, char const**)",
         "app::load_settings(std::string const&)", "app::save_settings()", "settings_text.cold",
         "bool operator<(game::Row const&, game::Row const&)", "main", "ui::show_page()"]
PROGRAM = """
(module
  (type $v (func))
  (type $i (func (param i32)))
  (type $ii (func (param i32 i32)))
  (import "env" "emscripten_sleep" (func $sleep (param i32)))
  (import "env" "__asyncjs__page_wait" (func $page_wait))
  (import "env" "invoke_v" (func $invoke_v (param i32)))
  (import "env" "invoke_vi" (func $invoke_vi (param i32 i32)))
  (import "wasi_snapshot_preview1" "fd_write" (func $fd_write (param i32)))
  (table 8 8 funcref)
  (elem (i32.const 1) $wait $title $draw $menu_row $load_settings $destroy)
  (func $wait (param i32 i32) (call $sleep (local.get 0)))
  (func $sleep_ms (param i32)
    (call_indirect (type $ii) (local.get 0) (i32.const 0) (i32.const 1)))
  (func $title (call $sleep_ms (i32.const 10)) (call $draw))
  (func $draw (call $fd_write (i32.const 0)))
  (func $destroy (param i32) (call $fd_write (local.get 0)))
  (func $function_call (param i32) (call_indirect (type $v) (local.get 0)))
  (func $menu_row (call $page_wait))
  (func $run_program (param i32 i32) (call $invoke_v (i32.const 2)) (call $invoke_v (i32.const 3)))
  (func $load_settings (param i32) (call $invoke_v (local.get 0)))
  (func $save_settings (call $title))
  (func $settings_text (call_indirect (type $i) (i32.const 0) (i32.const 6)))
  (func $less (param i32 i32) (result i32) (call $sleep (i32.const 0)) (i32.const 0))
  (func $main (call $run_program (i32.const 0) (i32.const 0)))
  (func $show_page (call $invoke_vi (i32.const 3) (i32.const 0)) (call $invoke_v (i32.const 3)))
  (export "main" (func $main))
)
"""


def leb(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def name_section(names):
    entries = b"".join(leb(i) + leb(len(n.encode())) + n.encode() for i, n in enumerate(names))
    functions = leb(len(names)) + entries
    body = leb(4) + b"name" + bytes([1]) + leb(len(functions)) + functions
    return bytes([0]) + leb(len(body)) + body


def listed(work, pointers):
    wat = os.path.join(work, "program.wat")
    wasm = os.path.join(work, "program.wasm")
    with open(wat, "w") as f:
        f.write(PROGRAM)
    subprocess.run(["wasm-as", "--all-features", wat, "-o", wasm], check=True)
    with open(wasm, "ab") as f:
        f.write(name_section(NAMES))
    pointers_file = os.path.join(work, "pointers.txt")
    with open(pointers_file, "w") as f:
        f.write("# comment\n" + "".join(p + "\n" for p in pointers))
    out = os.path.join(work, "only.txt")
    subprocess.run([sys.executable, SCRIPT, wasm, pointers_file, out], check=True)
    with open(out) as f:
        return set(f.read().split("\n")) - {""}


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        cases = [
            # (what, the pointers' list, patterns that must be listed, names that must not be)
            ("nothing trusted", [],
             {"hosts::wait(int, bool)", "platform::sleep_ms(int)", "game::title()",
              "game::menu_row()::$_0::operator()() const", "app::run_program(int, char const**)",
              "app::load_settings(std::string const&)", "app::save_settings()", "settings_text*cold", "main",
              "std::__2::function<void ()>::operator()() const", "bool operator*(game::Row const&, game::Row const&)"},
             {"ui::draw_text()", "std::__2::vector<int>::~vector()", "ui::show_page()"}),
            ("calls through pointers trusted", ["std::__2::function<void ()>::*", "settings_text*"],
             {"game::title()", "app::run_program(int, char const**)", "app::load_settings(std::string const&)"},
             {"std::__2::function<void ()>::operator()() const", "settings_text*cold"}),
            ("trust never hides a direct call nor an invoke_ of a constant", ["game::*", "app::*"],
             {"game::title()", "app::save_settings()", "app::run_program(int, char const**)", "main"},
             {"app::load_settings(std::string const&)"}),
        ]
        for what, pointers, present, absent in cases:
            got = listed(work, pointers)
            for name in present - got:
                print(f"FAIL {what}: {name} is not listed")
                failures += 1
            for name in absent & got:
                print(f"FAIL {what}: {name} is listed")
                failures += 1
    print("sleeping_functions: " + ("all passed" if not failures else f"{failures} failed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
