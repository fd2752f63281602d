#!/usr/bin/env python3
"""Spell-checks the localisation tables with hunspell, one dictionary per language.

Usage: check_spelling.py <Localisation folder>
Exits 0 when every word is known (or allowed below), 1 with the unknown words listed,
77 (skipped) when hunspell is not installed. Languages without a dictionary here are left out.
"""
import json
import os
import re
import shutil
import subprocess
import sys

DICTIONARIES = {
    "English": "en_US", "German": "de_DE", "French": "fr_FR", "Spanish": "es_ES", "Italian": "it_IT",
    "Portuguese": "pt_BR", "Dutch": "nl_NL", "Swedish": "sv_SE", "Polish": "pl_PL", "Turkish": "tr_TR",
    "Indonesian": "id_ID", "Russian": "ru_RU", "Greek": "el_GR", "Arabic": "ar", "Hebrew": "he_IL",
    "Korean": "ko_KR", "Thai": "th_TH", "Vietnamese": "vi_VN",
}

# Names and game words a dictionary does not know, checked by hand.
ALLOWED = {
    "*": {"Voidcarver", "C4", "PNG", "Shift", "Space", "Ctrl", "Z", "Ctrl+Z"},
    # Compounds the dictionaries do not list, and loan words in everyday use.
    # The game's British spelling against the American dictionary.
    "English": {"colour"},
    "Dutch": {"Energiebol", "Asteroïdenveld", "PNG-kaarten", "Schaduwhof", "Planeetdoder", "Ruimteworm", "schildergereedschap"},
    "German": {"Umschalt", "Strg", "Malwerkzeuge", "Azurbund", "Glutclans", "PNG-Karten", "Pinselgröße", "antippen", "Community-Chat", "Narbenfeld", "Weltenbrecher"},
    "Greek": {"Αντιύλη", "αντιύλη", "ό", "χρησιμοποίησέ"},
    # The geresh of צ׳אט splits the word.
    "Hebrew": {"צ", "אמיתי"},
    "Indonesian": {"Dijeda", "Ledakkan", "ledakkan", "kemudikan", "Kemudikan", "terbangnya", "Game", "game",
                   "Kartografer", "Kawah", "Tinggalkan", "Dinginkan", "Panaskan", "Planetmu", "Pudarkan", "Warnai",
                   "Urungkan"},
    "Italian": {"Maiusc", "Ammazzapianeti", "Spezzaflotte", "Spezzamondi", "Spezzascudi", "community", "dell"},
    # Hunspell's Korean list knows stems, not every particle and ending.
    "Korean": {"스페이스", "역장", "탭해서", "포드", "50척을", "점검용입니다", "처리방침", "플레이어가", "잿불", "탭하세요", "포드가"},
    "Russian": {"Антиматерия", "антиматерию", "Энергосфера", "Сокрушитель"},
    "Spanish": {"Mayús", "Lanzamisiles", "lanzamisiles", "rómpelo", "pilótalo", "Rompeescudos", "Rompeflotas", "Rompemundos"},
    "Swedish": {"planetförgöraren", "Planetdödare", "Glödklanerna", "PNG-kartor", "Rymdmask", "Kopparärrig", "Sköldkrossare"},
    "Thai": {"ปฏิสสาร", "แชท"},
    "Turkish": {"Antimadde", "Antimaddeyi", "Asteroit"},
    # Modern tone-mark placement (họa, hủy) next to the dictionary's older one.
    "Vietnamese": {"Menu", "họa", "laser", "hủy", "Xóa"},
}

SEARCH = ["/usr/share/hunspell", "/usr/share/myspell/dicts", "/usr/share/myspell"]


def find_dictionary(name):
    for folder in SEARCH:
        if os.path.exists(os.path.join(folder, name + ".dic")):
            return os.path.join(folder, name)
    return None


def words_of(table):
    text = "\n".join(re.sub(r"\{[a-z]+\}", " ", v) for v in table.values())
    return text.replace("\u200b", " ")


def main():
    folder = sys.argv[1]
    if not shutil.which("hunspell"):
        print("hunspell is not installed; skipped")
        return 77
    unknown = {}
    checked = 0
    for language, dictionary in sorted(DICTIONARIES.items()):
        path = find_dictionary(dictionary)
        if not path:
            print(f"{language}: no {dictionary} dictionary here; left out")
            continue
        for suffix in ("", "_APP"):
            with open(os.path.join(folder, language + suffix + ".json"), encoding="utf-8") as f:
                table = json.load(f)
            out = subprocess.run(["hunspell", "-d", path, "-l", "-i", "utf-8"], input=words_of(table),
                                 capture_output=True, text=True, check=False).stdout.split()
            allowed = ALLOWED["*"] | ALLOWED.get(language, set())
            bad = sorted({w for w in out if w not in allowed})
            if bad:
                unknown[language + suffix] = bad
            checked += 1
    for name, bad in unknown.items():
        print(f"{name}: {' '.join(bad)}")
    print(f"{checked} tables checked, {len(unknown)} with unknown words")
    return 1 if unknown else 0


if __name__ == "__main__":
    sys.exit(main())
