"""The spoken clips in every language but English (whose clips are in sound.py), each in
its language's espeak-ng voice, written to voices/<code>/<NAME>.ogg.

Japanese is written in kana: this espeak-ng reads kanji as "Chinese letter" in English.
Chinese uses the Mandarin voice that reads Han characters as pinyin; the plain "cmn"
voice reads the tone numbers in English.
"""

import sound

# catalogue code -> (espeak-ng voice, {clip name: words})
LINES = {
    "es": ("es", {
        "CALLGROWNUPS": "¡Pide ayuda a un adulto!",
        "WELCOME": "¡Hola! ¡Vamos a cantar canciones juntos!",
        "NOINTERNET": "¡Oh, no! No hay internet.",
        "MOREAPPS": "¡Más juegos divertidos!",
        "DOWNLOADFAILED": "¡Uy! Probemos otra vez.",
        "NEARLYBREAK": "Ya casi es hora de descansar",
        "BREAKTIME": "¡Hora de descansar! Hasta mañana.",
    }),
    "fr": ("fr-fr", {
        "CALLGROWNUPS": "Demande de l'aide à un adulte !",
        "WELCOME": "Bienvenue ! Chantons des comptines ensemble !",
        "NOINTERNET": "Oh non ! Il n'y a pas d'internet.",
        "MOREAPPS": "Encore plus de jeux amusants !",
        "DOWNLOADFAILED": "Oups ! On essaie encore une fois.",
        "NEARLYBREAK": "C'est bientôt l'heure de la pause",
        "BREAKTIME": "C'est l'heure de la pause ! À demain.",
    }),
    "de": ("de", {
        "CALLGROWNUPS": "Frag einen Erwachsenen um Hilfe!",
        "WELCOME": "Willkommen! Lass uns zusammen Kinderlieder singen!",
        "NOINTERNET": "Oh nein! Es gibt kein Internet.",
        "MOREAPPS": "Noch mehr lustige Spiele!",
        "DOWNLOADFAILED": "Hoppla! Versuchen wir es noch einmal.",
        "NEARLYBREAK": "Bald ist Zeit für eine Pause",
        "BREAKTIME": "Zeit für eine Pause! Bis morgen.",
    }),
    "pt_BR": ("pt-br", {
        "CALLGROWNUPS": "Peça ajuda a um adulto!",
        "WELCOME": "Bem-vindo! Vamos cantar cantigas juntos!",
        "NOINTERNET": "Ah, não! Não tem internet.",
        "MOREAPPS": "Mais jogos divertidos!",
        "DOWNLOADFAILED": "Opa! Vamos tentar de novo.",
        "NEARLYBREAK": "Está quase na hora de uma pausa",
        "BREAKTIME": "Hora da pausa! Até amanhã.",
    }),
    "it": ("it", {
        "CALLGROWNUPS": "Chiedi aiuto a un adulto!",
        "WELCOME": "Benvenuto! Cantiamo insieme le filastrocche!",
        "NOINTERNET": "Oh no! Non c'è internet.",
        "MOREAPPS": "Altri giochi divertenti!",
        "DOWNLOADFAILED": "Ops! Riproviamo.",
        "NEARLYBREAK": "Tra poco è ora di fare una pausa",
        "BREAKTIME": "È ora di fare una pausa! A domani.",
    }),
    "pl": ("pl", {
        "CALLGROWNUPS": "Poproś dorosłego o pomoc!",
        "WELCOME": "Witaj! Zaśpiewajmy razem piosenki!",
        "NOINTERNET": "O nie! Nie ma internetu.",
        "MOREAPPS": "Więcej fajnych gier!",
        "DOWNLOADFAILED": "Ups! Spróbujmy jeszcze raz.",
        "NEARLYBREAK": "Już prawie czas na przerwę",
        "BREAKTIME": "Czas na przerwę! Do jutra.",
    }),
    "ru": ("ru", {
        "CALLGROWNUPS": "Попроси взрослого помочь!",
        "WELCOME": "Привет! Давай вместе споём песенки!",
        "NOINTERNET": "Ой! Нет интернета.",
        "MOREAPPS": "Ещё больше весёлых игр!",
        "DOWNLOADFAILED": "Ой! Давай попробуем ещё раз.",
        "NEARLYBREAK": "Скоро пора отдохнуть",
        "BREAKTIME": "Пора отдохнуть! До завтра.",
    }),
    "ar": ("ar", {
        "CALLGROWNUPS": "اطلب المساعدة من شخص كبير!",
        "WELCOME": "أهلاً بك! هيا نغني الأناشيد معاً!",
        "NOINTERNET": "أوه لا! لا يوجد إنترنت.",
        "MOREAPPS": "المزيد من الألعاب الممتعة!",
        "DOWNLOADFAILED": "عفواً! لنحاول مرة أخرى.",
        "NEARLYBREAK": "اقترب وقت الاستراحة",
        "BREAKTIME": "حان وقت الاستراحة! أراك غداً.",
    }),
    "hi": ("hi", {
        "CALLGROWNUPS": "किसी बड़े से मदद माँगो!",
        "WELCOME": "स्वागत है! चलो साथ में कविताएँ गाएँ!",
        "NOINTERNET": "अरे नहीं! इंटरनेट नहीं है।",
        "MOREAPPS": "और भी मज़ेदार खेल!",
        "DOWNLOADFAILED": "उफ़! चलो फिर से कोशिश करें।",
        "NEARLYBREAK": "आराम का समय होने वाला है",
        "BREAKTIME": "आराम का समय हो गया! कल मिलते हैं।",
    }),
    "zh_CN": ("cmn-latn-pinyin", {
        "CALLGROWNUPS": "请大人来帮忙！",
        "WELCOME": "欢迎！我们一起唱儿歌吧！",
        "NOINTERNET": "哎呀！没有网络。",
        "MOREAPPS": "更多好玩的游戏！",
        "DOWNLOADFAILED": "哎呀！我们再试一次。",
        "NEARLYBREAK": "快到休息时间了",
        "BREAKTIME": "休息时间到了！明天见。",
    }),
    "ja": ("ja", {
        "CALLGROWNUPS": "おとなの ひとに てつだって もらおう！",
        "WELCOME": "ようこそ！ いっしょに うたを うたおう！",
        "NOINTERNET": "あれれ！ インターネットに つながって いません。",
        "MOREAPPS": "もっと たのしい ゲーム！",
        "DOWNLOADFAILED": "おっと！ もう いちど やってみよう。",
        "NEARLYBREAK": "もうすぐ きゅうけいの じかんだよ",
        "BREAKTIME": "きゅうけいの じかんだよ！ また あしたね。",
    }),
}


def spoken(work_for, out_for, installed_voices):
    """Every clip of every language as (code, name) -> steps. `installed_voices` is the set
    of espeak-ng voice names present; a language whose voice is missing gets the clip's
    chime alone, never another language's words."""
    table = {}
    for code, (voice, lines) in LINES.items():
        for name, words in lines.items():
            work, out = work_for(code, name), out_for(code, name)
            chime = sound.CHIMES[name]
            table[code, name] = (sound.speech(work, out, words, chime, voice) if voice in installed_voices
                                 else sound.tune_only(work, out, chime))
    return table


def installed(voices_listing):
    """The voice names in the text `espeak-ng --voices` prints."""
    names = set()
    for line in voices_listing.splitlines()[1:]:
        fields = line.split()
        if len(fields) > 1:
            names.add(fields[1])
    return names
