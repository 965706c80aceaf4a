"""A picture of the bar at rest with a document, a folder and an application
assigned, for the README. Always written into the build folder as bar.png;
written to docs/bar.png of the source folder too when
TAVIK_UPDATE_SCREENSHOT=1."""

import os
import shutil

import harness


class Screenshot(harness.BarTestCase):
    def test_bar_with_assigned_buttons(self):
        s = self.session
        files = os.path.join(s.root, "files")
        os.makedirs(os.path.join(files, "Проекты"))
        document = os.path.join(files, "Заметки.txt")
        with open(document, "w") as f:
            f.write("Список дел\n")
        app = os.path.join(files, "Терминал.desktop")
        with open(app, "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Терминал\nIcon=utilities-terminal\nExec=true\n")
        self.settings.write({"Left": "6000", "Top": "4500"})
        bar = self.start_bar()
        bar.wait_rest()

        for button, path in enumerate([document, os.path.join(files, "Проекты"), app]):
            self.drop(bar, button, path, expect=path)

        # At rest again, with the pointer away, and every face painted.
        bar.wait_rest()
        bar.wait_faces(range(3))

        out = os.path.join(harness.build_dir(), "bar.png")
        s.screenshot(out, bar.window())
        self.assertTrue(os.path.getsize(out) > 0)
        if os.environ.get("TAVIK_UPDATE_SCREENSHOT") == "1":
            docs = os.path.join(harness.source_dir(), "docs")
            os.makedirs(docs, exist_ok=True)
            shutil.copyfile(out, os.path.join(docs, "bar.png"))


if __name__ == "__main__":
    harness.main()
