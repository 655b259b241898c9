// tonebrook-demo-publisher: makes the demo service's signed update in the build tree.
//   tonebrook-demo-publisher OUTDIR CONFIG VERSION
// In OUTDIR it keeps the demo publisher's key pair (made once; the secret key never leaves
// the build folder), writes the demo installer "setup" for VERSION, its detached Ed25519
// signature "setup.sig" (of VERSION, a NUL byte and the installer) and the version answer
// "update.htm". The public key goes into
// CONFIG (the AppDir's Config.xml) as `PublisherKey`, in Base64. Files are rewritten only
// when they change, so running it on every build costs nothing.

#include "base/base64.h"
#include "base/files.h"
#include "base/signature.h"
#include "base/versionrecord.h"
#include "base/xmldocument.h"

#include <sodium.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The installer: a shell script that puts the new version in place beside itself: a copy of
// the program file whose version record (base/versionrecord.h) holds `parts`, and `version`
// in Config.xml. Both are written beside the old files and renamed over them, so the program
// file is never written in place and a failed step leaves the old installation whole.
// Config.xml comes out owner-only, as the client keeps it.
std::string installer(const std::string& version, const tb::base::VersionRecord::Parts& parts) {
    const std::string packed = std::to_string(parts[0]) + ", " + std::to_string(parts[1]) + ", " +
                               std::to_string(parts[2]) + ", " + std::to_string(parts[3]);
    return "#!/bin/sh\n"
           "# Lyrafon demo installer: puts version " +
           version + " in place in the program folder it lies in.\n" + R"SH(set -eu
# Config.xml holds the account and the protected password: nothing this writes is for
# other users to read, not even for a moment. The program file gets its old mode back.
umask 077
dir=$(dirname "$(readlink -f "$0")")
config="$dir/Config.xml"
program="$dir/Tonebrook"
[ -f "$config" ] && [ -f "$program" ] || exit 1
tmp="$dir/.Config.xml.setup.$$"
new="$dir/.Tonebrook.setup.$$"
trap 'rm -f "$tmp" "$new"' EXIT
# The program file's version record is the whole of its ELF section ".tonebrook_version":
# a marker, four 16-bit parts little endian, and those 8 bytes inverted. It is found through
# the section table by name, so copies of its bytes elsewhere in the file do not matter.
# Exactly one such section, holding one well-formed record, must be there.
perl -e 'use strict; binmode STDIN; binmode STDOUT; local $/; my $f = <STDIN>; my $n = length $f;
  my $at = sub { my ($o, $l) = @_; exit 2 if $o + $l > $n; substr($f, $o, $l) };
  exit 2 unless $at->(0, 4) eq "\x7fELF" && $at->(5, 1) eq "\x01";
  my $wide = ord($at->(4, 1)) == 2; exit 2 unless $wide || ord($at->(4, 1)) == 1;
  my $shoff = $wide ? unpack("Q<", $at->(0x28, 8)) : unpack("V", $at->(0x20, 4));
  my ($size, $count, $names) = unpack("v3", $at->($wide ? 0x3A : 0x2E, 6));
  exit 2 unless $count > 0 && $names < $count && $size >= ($wide ? 0x28 : 0x18);
  my $sh = sub { my $h = $at->($shoff + $_[0] * $size, $size); $wide
    ? (unpack("V", $h), unpack("Q<", substr($h, 0x18, 8)), unpack("Q<", substr($h, 0x20, 8)))
    : (unpack("V", $h), unpack("V", substr($h, 0x10, 4)), unpack("V", substr($h, 0x14, 4))) };
  my (undef, $table, $tsize) = $sh->($names); my @found;
  for my $i (0 .. $count - 1) { my ($name, $off, $len) = $sh->($i); next if $name >= $tsize;
    next if $table + $name + 19 > $n;
    push @found, [$off, $len] if $at->($table + $name, 19) eq ".tonebrook_version\0"; }
  exit 2 unless @found == 1 && $found[0][1] == 32; my $off = $found[0][0];
  my $old = $at->($off, 32);
  exit 2 unless substr($old, 0, 16) eq "\@TBVERSIONRECORD" && substr($old, 24, 8) eq ~substr($old, 16, 8);
  my $parts = pack("v4", )SH" +
           packed + R"SH();
  substr($f, $off + 16, 16) = $parts . ~$parts; print $f or exit 3' < "$program" > "$new"
chmod --reference="$program" "$new"
# Config.xml is GBK; the attribute and its value are plain ASCII.
LC_ALL=C sed 's/\( Version="\)[^"]*"/\1)SH" +
           version + R"SH("/' "$config" > "$tmp"
mv "$new" "$program"
mv "$tmp" "$config"
echo "Lyrafon )SH" +
           version + R"SH( installed in $dir"
)SH";
}

bool writeIfChanged(const fs::path& path, const std::string& bytes) {
    if (auto old = tb::base::readFile(path); old && *old == bytes)
        return true;
    return tb::base::replaceFile(path, bytes);
}

int fail(const std::string& why) {
    std::cerr << "tonebrook-demo-publisher: " << why << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return fail("usage: tonebrook-demo-publisher OUTDIR CONFIG VERSION");
    const fs::path out = argv[1];
    const fs::path config = argv[2];
    const std::string version = argv[3];
    const auto parts = tb::base::VersionRecord::parse(version);
    if (!parts)
        return fail("not a version: " + version);
    if (sodium_init() < 0)
        return fail("libsodium cannot start");
    std::error_code error;
    fs::create_directories(out, error);

    // The key pair, made once per build folder. The secret key is readable by its owner only.
    const fs::path secretPath = out / "publisher.key";
    std::string secret;
    std::string publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    if (auto stored = tb::base::readFile(secretPath);
        stored && stored->size() == crypto_sign_SECRETKEYBYTES) {
        secret = *stored;
        crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(publicKey.data()),
                                     reinterpret_cast<const unsigned char*>(secret.data()));
    } else {
        secret.assign(crypto_sign_SECRETKEYBYTES, '\0');
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secret.data()));
        if (!tb::base::replaceFile(secretPath, secret, true))
            return fail("cannot write " + secretPath.string());
    }
    const std::string publicText = tb::base::base64Encode(publicKey);

    const std::string setup = installer(version, *parts);
    // The signature binds the version to the installer, so it passes for this version only.
    const std::string message = tb::base::installerMessage(version, setup);
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         reinterpret_cast<const unsigned char*>(secret.data()));
    sodium_memzero(secret.data(), secret.size());
    if (!writeIfChanged(out / "setup", setup) || !writeIfChanged(out / "setup.sig", signature) ||
        !writeIfChanged(out / "publisher.pub", publicText + "\n") ||
        !writeIfChanged(out / "update.htm", version + "|{SiteBase}files/update/setup\r\n"))
        return fail("cannot write into " + out.string());

    auto doc = tb::base::XmlDocument::load(config);
    if (!doc)
        return fail("cannot read " + config.string());
    if (doc->attribute(0, "PublisherKey") != publicText) {
        doc->setAttribute(0, "PublisherKey", publicText);
        if (!doc->save(config))
            return fail("cannot write " + config.string());
    }
    return 0;
}
