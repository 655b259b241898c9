/*
 * Makes small song files for the tests. encodeSong runs ffmpeg to encode 0.2 s of silence as an
 * mp3 or a wma, chosen by the file's ending, with tags added by ffmpeg when any are given.
 * id3v1Tag and id3v2Latin1Tag build tag bytes by hand, which callers append to or prepend before
 * an encoded mp3.
 */
#include "songfixtures.h"

#include <QProcess>
#include <QStringList>

namespace tb::favourites::test {

bool encodeSong(const std::filesystem::path& path, const std::string& title, const std::string& artist,
                const std::string& album) {
    // The silence comes from lavfi's anullsrc at 22050 Hz mono. "-map_metadata -1" drops metadata
    // that ffmpeg would otherwise copy, and "+bitexact" keeps it from writing its own encoder
    // tags.
    QStringList args{
        "-v", "error", "-nostdin",      "-y", "-f",      "lavfi",    "-i", "anullsrc=r=22050:cl=mono",
        "-t", "0.2",   "-map_metadata", "-1", "-fflags", "+bitexact"};
    const std::string ext = path.extension().string();
    // Only the endings ".wma" and ".WMA" give an ASF file; every other ending gives an mp3.
    if (ext == ".wma" || ext == ".WMA")
        args << "-c:a"
             << "wmav2"
             << "-f"
             << "asf";
    else
        args << "-c:a"
             << "libmp3lame"
             << "-f"
             << "mp3"
             << "-write_xing"
             << "0";
    const bool tagged = !title.empty() || !artist.empty() || !album.empty();
    if (tagged) {
        args << "-metadata" << QString::fromStdString("title=" + title) << "-metadata"
             << QString::fromStdString("artist=" + artist) << "-metadata"
             << QString::fromStdString("album=" + album);
    } else if (ext != ".wma") {
        args << "-id3v2_version"
             << "0";
    }
    args << QString::fromStdString(path.string());
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", args);
    // Waits up to 60 s. A timeout, a crash, a nonzero exit code or a failure to start ffmpeg all
    // give false.
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

std::string id3v1Tag(const std::string& title, const std::string& artist, const std::string& album) {
    // Unused bytes stay zero, so each field is zero-padded. The fields are title at 3, artist at
    // 33 and album at 63, and year and comment stay empty.
    std::string tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, title.size(), title);
    tag.replace(33, artist.size(), artist);
    tag.replace(63, album.size(), album);
    // 255 is outside the ID3v1 genre list.
    tag[127] = char(255);  // no genre
    return tag;
}

std::string id3v2Latin1Tag(const std::string& title, const std::string& artist, const std::string& album) {
    std::string frames;
    const auto frame = [&frames](const char* id, const std::string& text) {
        // An ID3v2.3 frame size is a plain big-endian 32-bit count. For "Plain" it is 6, written
        // as 00 00 00 06.
        const size_t size = text.size() + 1;  // the encoding byte, then the text
        frames += id;
        frames += char((size >> 24) & 0xFF);
        frames += char((size >> 16) & 0xFF);
        frames += char((size >> 8) & 0xFF);
        frames += char(size & 0xFF);
        frames += std::string(2, '\0');  // flags
        // Encoding byte 0 marks the text as ISO-8859-1 even when it holds GBK bytes.
        frames += '\0';                  // ISO-8859-1
        frames += text;
    };
    frame("TIT2", title);
    frame("TPE1", artist);
    frame("TALB", album);
    const size_t size = frames.size();
    std::string tag = "ID3";
    // Version 2.3.0 with no header flags.
    tag += char(3);
    tag += char(0);
    tag += char(0);
    // The tag size as four 7-bit bytes.
    tag += char((size >> 21) & 0x7F);
    tag += char((size >> 14) & 0x7F);
    tag += char((size >> 7) & 0x7F);
    tag += char(size & 0x7F);
    return tag + frames;
}

}  // namespace tb::favourites::test
