#!/usr/bin/python3
"""The window as a screen reader sees it.

Runs Orvane on a virtual display it starts, under a private D-Bus session with the AT-SPI
registry, and looks at it through AT-SPI as Orca does: walks the accessible tree, tabs into
the keyboard drawing, moves through its keys with the arrow keys (real key presses through
XTEST) and checks after each which key has the focus, what it is called and whether it is
selected; then assigns a keycode by keyboard alone and reads the key's new name back.

Usage: screen-reader.py ORVANE
"""

import os
import re
import subprocess
import sys
import tempfile
import time

PRIVATE_BUS = "ORVANE_PRIVATE_A11Y_BUS"
WINDOW_TITLE = "Orvane version0.06"
KEY_NAME = re.compile(r"^.+, (KC_\w+ 0x[0-9A-F]{2}|0x[0-9A-F]{2} \(no keycode name\))$")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if os.environ.get(PRIVATE_BUS) != "1":
        # A session bus of our own; the AT-SPI bus launcher and registry start on it when
        # first asked for, and end with it.
        env = dict(os.environ, **{PRIVATE_BUS: "1"})
        env.pop("AT_SPI_BUS_ADDRESS", None)
        env.pop("DISPLAY", None)
        os.execvpe("dbus-run-session",
                   ["dbus-run-session", "--", sys.executable, *sys.argv], env)
    with tempfile.TemporaryDirectory(prefix="orvane-a11y-") as home:
        display = start_display()
        try:
            ScreenReaderWalk(os.path.abspath(sys.argv[1]), display, home).run()
        finally:
            display.stop()
    print("screen reader walk passed")


class Process:
    def __init__(self, args, **kwargs):
        self.popen = subprocess.Popen(args, **kwargs)

    def stop(self):
        if self.popen.poll() is None:
            self.popen.terminate()
            try:
                self.popen.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.popen.kill()
                self.popen.wait()


def start_display():
    """Xvfb on a display number it picks itself, so that tests can run side by side."""
    read_end, write_end = os.pipe()
    xvfb = Process(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                    "-nolisten", "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        xvfb.stop()
        fail("Xvfb did not start")
    xvfb.name = ":" + number
    return xvfb


def fail(message):
    raise SystemExit("screen reader walk: " + message)


class ScreenReaderWalk:
    def __init__(self, orvane, display, home):
        self.orvane = orvane
        self.display = display.name
        self.home = home
        self.events = []
        self.window = None

    def run(self):
        os.environ["DISPLAY"] = self.display
        # Imported here: the bus must be our private one before libatspi looks for it.
        global pyatspi, GLib
        import pyatspi
        from gi.repository import GLib

        pyatspi.Registry.registerEventListener(
            self.events.append, "focus:", "object:state-changed:focused",
            "object:state-changed:selected", "object:property-change:accessible-name")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HOME=self.home,
                   XDG_RUNTIME_DIR=self.home)
        app = Process([self.orvane], env=env, cwd=self.home)
        try:
            self.walk(app)
        finally:
            app.stop()

    def walk(self, app):
        window = self.wait_for(lambda: self.find_window(app), "Orvane's window on the AT-SPI bus")
        self.window = window
        self.check_names(window)
        keyboard = self.find(window, lambda o: o.getRole() == pyatspi.ROLE_LIST and
                             o.name.startswith("Keyboard"))
        self.check_keyboard_tree(keyboard)
        self.focus_window()
        self.tab_into(keyboard)
        self.walk_keys(keyboard)
        self.assign_from_filter(keyboard)
        self.assign_from_drawing(keyboard)

    # ---- The tree ---------------------------------------------------------------------

    def find_window(self, app):
        if app.popen.poll() is not None:
            fail("orvane ended with status %d" % app.popen.returncode)
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            if application is not None and application.name == "orvane":
                for window in application:
                    if window is not None and window.name == WINDOW_TITLE:
                        return window
        return None

    def find(self, root, match):
        found = pyatspi.findDescendant(root, match)
        if found is None:
            fail("nothing in the tree matches")
        return found

    def check_names(self, window):
        """Every control without a caption of its own still has a name."""
        names = {}
        for role in (pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER, pyatspi.ROLE_LIST,
                     pyatspi.ROLE_TEXT, pyatspi.ROLE_COMBO_BOX):
            for control in pyatspi.findAllDescendants(window, lambda o: o.getRole() == role):
                if control.parent.getRole() == pyatspi.ROLE_COMBO_BOX:
                    continue  # the port box's own drop-down
                if not control.name:
                    fail("a %s has no name" % control.getRoleName())
                names[control.name] = control.getRoleName()
        expected = {
            "Layer": "spin button",
            "Source layer for Copy From": "spin button",
            "LED red": "slider",
            "LED green": "slider",
            "LED blue": "slider",
            "LED to colour": "list",
            "Keycode filter": "text",
            "Keycodes": "list",
            "Log": "text",
            "Keyboard, layer 0, 96 keys": "list",
        }
        for name, role in expected.items():
            if names.get(name) != role:
                fail("no %s named %r; the named controls are %r" % (role, name, names))

    def check_keyboard_tree(self, keyboard):
        if keyboard.childCount != 96:
            fail("the keyboard has %d items, not 96" % keyboard.childCount)
        frame = keyboard.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        for index, key in enumerate(keyboard):
            if key.getRole() != pyatspi.ROLE_LIST_ITEM or key.getIndexInParent() != index:
                fail("item %d: %s at %d" % (index, key.getRoleName(), key.getIndexInParent()))
            if not KEY_NAME.match(key.name):
                fail("item %d is named %r" % (index, key.name))
            states = key.getState()
            if not states.contains(pyatspi.STATE_SELECTABLE) or \
                    states.contains(pyatspi.STATE_SELECTED):
                fail("item %d: selectable and not selected, but it is %s" % (index, state_text(key)))
            box = key.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            inside = (frame.x <= box.x and box.x + box.width <= frame.x + frame.width and
                      frame.y <= box.y and box.y + box.height <= frame.y + frame.height)
            if box.width <= 0 or not inside:
                fail("item %d lies at %r, outside the drawing at %r" % (index, box, frame))
        expect_equal(keyboard[1].name, "ESC, KC_ESC 0xB1", "the name of key 1")
        expect_equal(keyboard[0].name, "■, KC_NONE 0x00", "the name of key 0")

    # ---- Keys pressed -----------------------------------------------------------------

    def focus_window(self):
        subprocess.run(["xdotool", "search", "--sync", "--name", WINDOW_TITLE,
                        "windowfocus", "--sync"], check=True, stdout=subprocess.DEVNULL)

    def press(self, *keys):
        del self.events[:]
        subprocess.run(["xdotool", "key", "--delay", "50", *keys], check=True)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "50", text], check=True)

    def tab_into(self, keyboard):
        for _ in range(40):
            self.press("Tab")
            focused = self.wait_for(self.focused, "the focus after Tab")
            if is_same(focused, keyboard):
                if not refreshed(keyboard).getState().contains(pyatspi.STATE_FOCUSED):
                    fail("the keyboard has the focus but is not focused: %s" % state_text(keyboard))
                return
        fail("Tab never reached the keyboard")

    def walk_keys(self, keyboard):
        """Each arrow key moves the focus to the key it selects, and only that key is
        selected."""
        key = self.move("Right", keyboard)
        expect_equal(key.getIndexInParent(), 0, "the key Right chose first")
        key = self.move("Right", keyboard)
        expect_equal(key.getIndexInParent(), 1, "the key after another Right")
        expect_equal(key.name, "ESC, KC_ESC 0xB1", "the focused key's name")
        above = key.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        key = self.move("Down", keyboard)
        below = key.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if below.y <= above.y:
            fail("Down moved from %r to %r" % (above, below))
        key = self.move("Left", keyboard)
        key = self.move("Up", keyboard)
        key = self.move("End", keyboard)
        expect_equal(key.getIndexInParent(), 95, "the key End chose")
        key = self.move("Home", keyboard)
        expect_equal(key.getIndexInParent(), 0, "the key Home chose")

    def move(self, key_name, keyboard):
        self.press(key_name)
        key = self.wait_for(lambda: self.focused_key(keyboard), "the focus after " + key_name)
        states = key.getState()
        if not (states.contains(pyatspi.STATE_FOCUSED) and states.contains(pyatspi.STATE_SELECTED)):
            fail("after %s the focused key %r is %s" % (key_name, key.name, state_text(key)))
        selected = self.selected_items(keyboard)
        if selected != [key.getIndexInParent()]:
            fail("after %s the selected keys are %r" % (key_name, selected))
        expect_equal(key.name, refreshed(keyboard[key.getIndexInParent()]).name,
                     "the focused key's name against the tree's")
        if not KEY_NAME.match(key.name):
            fail("the focused key is named %r" % key.name)
        return key

    def focused_key(self, keyboard):
        """The key the last focus event since the last key press named, if it was a key."""
        focused = self.focused()
        if focused is None or not is_same(focused.parent, keyboard):
            return None
        return refreshed(focused)

    def selected_items(self, keyboard):
        return [index for index, key in enumerate(keyboard)
                if refreshed(key).getState().contains(pyatspi.STATE_SELECTED)]

    # ---- Codes assigned by keyboard ---------------------------------------------------

    def assign_from_filter(self, keyboard):
        """Home selects key 0; Ctrl+F, "0x71" and Enter give it KC_Q; its new name is
        announced and read back."""
        self.press("ctrl+f")
        self.type("0x71")
        self.press("Return")
        self.wait_for(lambda: self.renamed(keyboard, 0, "Q, KC_Q 0x71"),
                      "the name change of key 0")
        expect_equal(refreshed(keyboard[0]).name, "Q, KC_Q 0x71", "key 0 after Enter")

    def assign_from_drawing(self, keyboard):
        """The filter "0x61" leaves KC_A; Down selects it in the list, Shift+Tab twice goes
        back to the drawing, where the selected key has the focus again; Right chooses key
        1 and Enter gives it KC_A while it has the focus."""
        self.press("ctrl+f")
        self.type("0x61")
        self.press("Down")
        self.press("shift+Tab", "shift+Tab")
        key = self.wait_for(lambda: self.focused_key(keyboard), "the focus back on key 0")
        expect_equal(key.getIndexInParent(), 0, "the focused key back in the drawing")
        expect_equal(key.name, "Q, KC_Q 0x71", "the focused key's name back in the drawing")
        self.move("Right", keyboard)
        self.press("Return")
        self.wait_for(lambda: self.renamed(keyboard, 1, "A, KC_A 0x61"),
                      "the name change of key 1")
        key = refreshed(keyboard[1])
        expect_equal(key.name, "A, KC_A 0x61", "key 1 after Enter in the drawing")
        if not key.getState().contains(pyatspi.STATE_FOCUSED):
            fail("key 1 lost the focus: %s" % state_text(key))

    def renamed(self, keyboard, index, name):
        for event in self.events:
            if event.type == "object:property-change:accessible-name" and \
                    is_same(event.source.parent, keyboard) and \
                    event.source.getIndexInParent() == index and \
                    refreshed(event.source).name == name:
                return True
        return False

    # ---- Events -----------------------------------------------------------------------

    def focused(self):
        """The object the last focus event named."""
        for event in reversed(self.events):
            if event.type.startswith("focus") or \
                    (event.type == "object:state-changed:focused" and event.detail1 == 1):
                return event.source
        return None

    def wait_for(self, condition, what, timeout=15):
        context = GLib.MainContext.default()
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            result = condition()
            if result:
                return result
            time.sleep(0.05)
        seen = [describe(event) for event in self.events]
        fail("timed out waiting for %s; events since the last key press:\n  %s\n"
             "windows: %s\nthe log ends:\n  %s" %
             (what, "\n  ".join(seen) or "none", self.windows(), self.log_tail()))

    def windows(self):
        if self.window is None:
            return "(none)"
        return ", ".join("%s %r (%s)" % (window.getRoleName(), window.name, state_text(window))
                         for window in refreshed(self.window.parent))

    def log_tail(self):
        if self.window is None:
            return "(no window)"
        log = pyatspi.findDescendant(self.window, lambda o: o.name == "Log")
        text = log.queryText()
        return "\n  ".join(text.getText(0, text.characterCount).splitlines()[-8:])


def describe(event):
    try:
        return "%s %s %r" % (event.type, event.source.getRoleName(), event.source.name)
    except GLib.GError:  # an object gone since
        return event.type + " (gone)"


def refreshed(accessible):
    """The object as the program answers now, not as the client cached it."""
    accessible.clearCache()
    return accessible


def is_same(one, other):
    """libatspi gives one object per accessible of an application."""
    return one is not None and one == other


def state_text(accessible):
    return ",".join(pyatspi.stateToString(state) for state in accessible.getState().getStates())


def expect_equal(actual, expected, what):
    if actual != expected:
        fail("%s is %r, not %r" % (what, actual, expected))


if __name__ == "__main__":
    main()
