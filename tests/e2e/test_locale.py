"""The character set of the screen is that of the locale the environment
names for characters: LC_ALL, else LC_CTYPE, else LANG, an empty one as
unset. A UTF-8 locale gets the PC's glyphs, any other the ASCII stand-ins,
and a locale that is not installed is of the character set its name says
(none said: the C locale's)."""
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import Session
from pictures import LIGHT_SHADE

ASCII_LIGHT_SHADE = "."
CATEGORIES = ("LC_ALL", "LC_CTYPE", "LANG")

# (what the case shows, LC_ALL, LC_CTYPE, LANG, drawn in UTF-8)
ORDER = [
    ("LANG alone", "", "", "C.UTF-8", True),
    ("LANG spelled utf8", "", "", "C.utf8", True),
    ("nothing set", "", "", "", False),
    ("POSIX", "", "", "POSIX", False),
    ("LC_ALL over LANG", "C", "", "C.UTF-8", False),
    ("LC_ALL over LC_CTYPE", "C.UTF-8", "C", "C", True),
    ("LC_CTYPE over LANG", "", "C.UTF-8", "C", True),
    ("LC_CTYPE over LANG, the other way", "", "C", "C.UTF-8", False),
    ("an empty LC_ALL is unset", "", "C.UTF-8", "", True),
]

# Against the locales of LOCPATH below: en_US.utf8 (UTF-8) and en_US (ISO-8859-1).
INSTALLED = [
    ("UTF-8 spelled as in LANG", "en_US.UTF-8", True),
    ("UTF-8 spelled as on disk", "en_US.utf8", True),
    ("another character set", "en_US", False),
    ("another character set, named", "en_US.ISO-8859-1", False),
    ("UTF-8 but not installed", "fr_FR.UTF-8", True),
]

# Not installed: (what the case shows, LC_ALL, LC_CTYPE, LANG, drawn in UTF-8)
BY_NAME = [
    ("UTF-8", "", "", "xx_YY.UTF-8", True),
    ("utf8", "", "", "xx_YY.utf8", True),
    ("UTF-8 with a modifier", "", "", "xx_YY.UTF-8@euro", True),
    ("another character set", "", "", "xx_YY.ISO-8859-1", False),
    ("a name like UTF-8", "", "", "xx_YY.UTF-80", False),
    ("no character set", "", "", "xx_YY", False),
    ("LC_CTYPE over LANG", "", "xx_YY.UTF-8", "C", True),
    ("LC_ALL over LANG", "xx_YY", "", "C.UTF-8", False),
]


def corner(env):
    """The top left glyph of the title screen, whose frame is light shade."""
    with Session(env=env) as session:
        session.wait_text("Orvenbrook Launch Menu")
        return session.cell(1, 1)[0]


def categories(lc_all, lc_ctype, lang):
    return dict(zip(CATEGORIES, (lc_all, lc_ctype, lang)))


class LocaleOrderTest(unittest.TestCase):
    def test_the_first_category_set_names_the_character_set(self):
        for what, lc_all, lc_ctype, lang, utf8 in ORDER:
            with self.subTest(what):
                self.assertEqual(corner(categories(lc_all, lc_ctype, lang)),
                                 LIGHT_SHADE if utf8 else ASCII_LIGHT_SHADE)


class LocaleByNameTest(unittest.TestCase):
    def test_a_locale_not_installed_is_of_the_character_set_its_name_says(self):
        for what, lc_all, lc_ctype, lang, utf8 in BY_NAME:
            with self.subTest(what):
                self.assertEqual(corner(categories(lc_all, lc_ctype, lang)),
                                 LIGHT_SHADE if utf8 else ASCII_LIGHT_SHADE)


class InstalledLocaleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if shutil.which("localedef") is None or not os.path.exists("/usr/share/i18n/locales/en_US"):
            raise unittest.SkipTest("needs localedef and the locale sources (Debian package locales)")
        cls.locales = tempfile.mkdtemp(prefix="obmenu-locales-")
        for name, charmap in (("en_US.utf8", "UTF-8"), ("en_US", "ISO-8859-1")):
            subprocess.run(["localedef", "-i", "en_US", "-f", charmap, os.path.join(cls.locales, name)],
                           check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.locales)

    def test_a_locale_counts_as_installed_and_by_its_own_character_set(self):
        for what, lang, utf8 in INSTALLED:
            with self.subTest(what):
                env = {**categories("", "", lang), "LOCPATH": self.locales}
                self.assertEqual(corner(env), LIGHT_SHADE if utf8 else ASCII_LIGHT_SHADE)


if __name__ == "__main__":
    unittest.main()
