/*
 * Parses a numbered-notation tune into notes and lyric phrases, then turns them into timed notes
 * and lyric cues. parse reads line by line: key:, tempo: and repeat: lines set playback for the
 * whole tune, and every other line is a phrase whose notes are placed in beats by one running
 * counter. The tune is played repeat_ times after a fixed lead-in, each pass offset by its own
 * length plus a two-beat gap. performance, cues and seconds all take their times from passStart,
 * so notes, lyrics and total length stay in step.
 */
#include "melody.h"

#include <cmath>
#include <cstdlib>

namespace tb::service {

namespace {

// Silence before the first note, so a player that starts late loses nothing.
constexpr double kLeadInSeconds = 0.6;
// Beats of silence between two passes of a repeated tune.
constexpr double kPassGapBeats = 2;
// Time after the last note for its release and the echo to die away.
constexpr double kRingOutSeconds = 1.8;

// Carriage returns are trimmed too, so files with CR LF line ends parse the same way.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// At most six digits, so the largest value is 999999 and cannot overflow an int. Blanks around the
// digits are allowed, but signs are not.
std::optional<int> number(std::string_view s) {
    s = trimmed(s);
    if (s.empty() || s.size() > 6)
        return std::nullopt;
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Semitones of a key name above C ("F" 5, "Bb" 10, "F#" 6).
std::optional<int> keySemitones(std::string_view name) {
    // A letter's index in this string is its semitone above C, with spaces holding the black keys.
    // For "Bb", B is at 11, minus 1 gives 10. "Cb" gives -1.
    static constexpr std::string_view letters = "C D EF G A B";
    name = trimmed(name);
    if (name.empty() || name.size() > 2)
        return std::nullopt;
    auto pos = letters.find(name[0]);
    if (pos == std::string_view::npos || name[0] == ' ')
        return std::nullopt;
    int s = static_cast<int>(pos);
    if (name.size() == 2) {
        if (name[1] == '#')
            ++s;
        else if (name[1] == 'b')
            --s;
        else
            return std::nullopt;
    }
    return s;
}

}  // namespace

std::optional<Melody> Melody::parse(std::string_view text, std::string* error) {
    // Indexed by the note digit: 0 is a rest whose pitch is unused, and 1 to 7 are the major-scale
    // degrees above the key.
    static constexpr int degreeSemitones[] = {0, 0, 2, 4, 5, 7, 9, 11};
    Melody m;
    // Beats are counted from the start of the tune across all phrase lines.
    double beat = 0;
    int lineNo = 0;
    auto fail = [&](const std::string& why) -> std::optional<Melody> {
        if (error)
            *error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };

    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNo;
        // Blank lines and # comments still advance lineNo, so error messages give the file's own
        // line numbers.
        if (line.empty() || line.front() == '#')
            continue;

        // These lines may appear anywhere in the file and apply to the whole tune. A later one
        // overrides an earlier one.
        if (startsWith(line, "key:")) {
            if (!m.setKey(line.substr(4)))
                return fail("unknown key");
            continue;
        }
        if (startsWith(line, "tempo:")) {
            auto t = number(line.substr(6));
            if (!t || !m.setTempo(*t))
                return fail("tempo must be 20 to 400");
            continue;
        }
        if (startsWith(line, "repeat:")) {
            auto r = number(line.substr(7));
            if (!r || *r < 1 || *r > 16)
                return fail("repeat must be 1 to 16");
            m.repeat_ = *r;
            continue;
        }

        Phrase phrase;
        auto eq = line.find('=');
        // Text after the first = is the phrase's lyric, and a line without = has none. A line
        // holding only a lyric still makes a phrase, but it has no sung note, so cues skips it.
        std::string_view notes = line.substr(0, eq);
        if (eq != std::string_view::npos)
            phrase.lyric = std::string(trimmed(line.substr(eq + 1)));

        // # and b may stack, as in "##5", and apply only to the next digit. A blank, bar or line
        // end reached with one pending is an error.
        int accidental = 0;
        for (size_t i = 0; i < notes.size(); ++i) {
            char c = notes[i];
            if (c == ' ' || c == '\t' || c == '|') {
                if (accidental != 0)
                    return fail("# or b without a note");
                continue;
            }
            if (c == '#' || c == 'b') {
                accidental += c == '#' ? 1 : -1;
                continue;
            }
            // - lengthens the previous note by a whole beat, even across phrase lines, and moves
            // the beat counter with it.
            if (c == '-') {
                if (m.notes_.empty())
                    return fail("- before the first note");
                m.notes_.back().beats += 1;
                beat += 1;
                continue;
            }
            if (c < '0' || c > '7')
                return fail(std::string("unexpected '") + c + "'");
            Note note;
            note.beat = beat;
            note.rest = c == '0';
            int octave = 0;
            // Suffixes on a digit: ' raises an octave, , lowers one, _ halves the length and .
            // multiplies it by 1.5. They may repeat, so "5__" halves the length twice.
            while (i + 1 < notes.size()) {
                char s = notes[i + 1];
                if (s == '\'')
                    ++octave;
                else if (s == ',')
                    --octave;
                else if (s == '_')
                    note.beats /= 2;
                else if (s == '.')
                    note.beats *= 1.5;
                else
                    break;
                ++i;
            }
            // For example, "b3'" gives 4 - 1 + 12 = 15 semitones above the key.
            note.semitone = degreeSemitones[c - '0'] + accidental + 12 * octave;
            accidental = 0;
            // firstSung is the beat of the phrase's first non-rest note, which is where its lyric
            // cue will fall.
            if (!note.rest && phrase.firstSung < 0)
                phrase.firstSung = note.beat;
            beat += note.beats;
            m.notes_.push_back(note);
        }
        if (accidental != 0)
            return fail("# or b without a note");
        m.phrases_.push_back(std::move(phrase));
    }
    if (m.notes_.empty())
        return fail("no notes");
    // One pass lasts this many beats, including any holds on its last note.
    m.passBeats_ = beat;
    return m;
}

double Melody::passStart(int pass) const {
    // At tempo 120 with 16 beats per pass, pass 1 starts at 0.6 + (16 + 2) * 0.5 = 9.6 s.
    return kLeadInSeconds + pass * (passBeats_ + kPassGapBeats) * 60.0 / tempo_;
}

double Melody::secondsAt(int pass, double beat) const {
    return passStart(pass) + beat * 60.0 / tempo_;
}

std::vector<TimedNote> Melody::performance() const {
    std::vector<TimedNote> out;
    for (int pass = 0; pass < repeat_; ++pass) {
        for (const Note& n : notes_) {
            if (n.rest)
                continue;
            // Each semitone multiplies the key frequency by 2^(1/12), so a semitone of 12 is an
            // octave above the key.
            out.push_back({secondsAt(pass, n.beat), n.beats * 60.0 / tempo_,
                           keyHz_ * std::pow(2.0, n.semitone / 12.0)});
        }
    }
    return out;
}

std::vector<LyricCue> Melody::cues() const {
    std::vector<LyricCue> out;
    for (int pass = 0; pass < repeat_; ++pass) {
        for (const Phrase& p : phrases_) {
            if (p.lyric.empty() || p.firstSung < 0)
                continue;
            // One cue per lyric phrase per pass, in playing order, rounded to the nearest
            // millisecond.
            out.push_back({static_cast<int>(std::lround(secondsAt(pass, p.firstSung) * 1000)), p.lyric});
        }
    }
    return out;
}

double Melody::seconds() const {
    // The last pass's start, plus its length, plus the ring-out. With one pass of 8 beats at tempo
    // 60, this gives 0.6 + 8 + 1.8 = 10.4 s.
    return passStart(repeat_ - 1) + passBeats_ * 60.0 / tempo_ + kRingOutSeconds;
}

bool Melody::setKey(std::string_view name) {
    auto s = keySemitones(name);
    if (!s)
        return false;
    // Keys above G start an octave lower, so every tune stays in a singing range.
    const int semis = *s > 7 ? *s - 12 : *s;
    // 261.63 Hz is middle C. For "A", 9 becomes -3, which gives about 220 Hz.
    keyHz_ = 261.63 * std::pow(2.0, semis / 12.0);
    return true;
}

// Accepts 20 to 400 inclusive. On failure the tempo is left unchanged.
bool Melody::setTempo(int beatsPerMinute) {
    if (beatsPerMinute < 20 || beatsPerMinute > 400)
        return false;
    tempo_ = beatsPerMinute;
    return true;
}

bool Melody::hasLyrics() const {
    for (const Phrase& p : phrases_) {
        if (!p.lyric.empty())
            return true;
    }
    return false;
}

}  // namespace tb::service
