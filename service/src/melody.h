#pragma once
// A tune in numbered notation, as the demo catalogue writes it, and its performance in time.
//
// One phrase a line: "3 3_5_ | 6_1'_1'_6_ | 5 - = 好一朵茉莉花". Degrees 1-7 of the key, 0 a rest,
// ' up and , down an octave, # and b before a note, _ halves, . adds half, a lone - holds the
// note before it one more beat; "|" is only for the eye; the text after "=" is sung to the phrase.
// Header lines "key: F", "tempo: 66" (beats a minute) and "repeat: 2"; "#" starts a comment.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb::service {

// One sounding note of a performance.
struct TimedNote {
    double start = 0;      // seconds from the start of the recording
    double length = 0;     // seconds
    double frequency = 0;  // Hz
};

// The moment a lyric line begins to be sung.
struct LyricCue {
    int ms = 0;        // milliseconds from the start of the recording
    std::string text;  // UTF-8
};

class Melody {
public:
    // nullopt with a message naming the line when the text does not parse.
    static std::optional<Melody> parse(std::string_view text, std::string* error);

    // Every note of every pass, in time order, rests left out.
    std::vector<TimedNote> performance() const;

    // The lyric lines in time order; a repeated melody cues each line once a pass.
    std::vector<LyricCue> cues() const;

    // Length of the whole recording, lead-in and ring-out included.
    double seconds() const;

    // True when at least one phrase has a lyric line.
    bool hasLyrics() const;

    // Plays the tune in another key ("F", "Bb", "F#"); false when `name` is not a key.
    bool setKey(std::string_view name);

    // Plays the tune at another speed, 20 to 400 beats a minute; false when out of range.
    bool setTempo(int beatsPerMinute);

private:
    struct Note {
        double beat = 0;    // start within one pass
        double beats = 1;   // length
        int semitone = 0;   // above the key's "1"
        bool rest = false;  // a 0
    };
    struct Phrase {
        double firstSung = -1;  // beat of the first note that is not a rest; -1 when none
        std::string lyric;      // UTF-8, empty for a played phrase
    };

    double passStart(int pass) const;
    double secondsAt(int pass, double beat) const;

    double tempo_ = 90;            // beats a minute
    double keyHz_ = 261.63;        // frequency of "1"
    int repeat_ = 1;               // passes through the whole tune
    double passBeats_ = 0;         // beats of one pass
    std::vector<Note> notes_;      // one pass, in order
    std::vector<Phrase> phrases_;  // one pass, in order
};

}  // namespace tb::service
