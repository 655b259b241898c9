/*
 * Encrypts and decrypts remembered secrets with libsodium's secretbox. key() reads a 32-byte
 * random user key from keyFile_ and hashes the machine id file's contents with it to get the
 * secretbox key. protect() may create or replace that key file, while unprotect() never does, so
 * without a readable key it returns nothing. protect() writes the prefix followed by Base64 of
 * nonce, MAC and ciphertext, and unprotect() splits that same layout apart again.
 */
#include "platform/sodiumsecretstore.h"

#include "base/base64.h"
#include "base/files.h"
#include "platform/userfolders.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

namespace tb::platform {
namespace {

// Plain Base64 never holds "!", so the two forms cannot be confused.
constexpr std::string_view kPrefix = "!TB1!";
constexpr size_t kUserKeyBytes = 32;

// The key file's parent folder is made and set to 0700 before anything is written into it; the
// result reports only whether making it succeeded.
bool prepareFolder(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    ::chmod(path.parent_path().c_str(), 0700);
    return !ec;
}

// Makes the key file only where none exists, and never visible half-written: another start
// reading it at the same moment must not take it for a damaged one.
bool writeNewKey(const std::filesystem::path& path, const std::string& bytes) {
    if (!prepareFolder(path))
        return false;
    // The pid in the temporary name keeps two starts at the same moment from writing into one temp
    // file.
    const std::filesystem::path temp = path.string() + ".new." + std::to_string(::getpid());
    // O_NOFOLLOW refuses a symbolic link planted at the temp path; mode 0600 keeps the key to this
    // user.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fsync(fd) == 0;
    // close() runs even after a failed write, and its own failure also fails the result.
    ok = ::close(fd) == 0 && ok;
    // link() fails when the path already exists, so an existing key file is never overwritten, and
    // the name appears only with the full, synced content; the temp name is removed either way.
    ok = ok && ::link(temp.c_str(), path.c_str()) == 0;
    ::unlink(temp.c_str());
    return ok;
}

}  // namespace

SodiumSecretStore::SodiumSecretStore(std::filesystem::path keyFile, std::filesystem::path machineIdFile)
    : keyFile_(std::move(keyFile)),
      machineIdFile_(std::move(machineIdFile)) {
    // libsodium must be initialised before randombytes or secretbox are used.
    if (sodium_init() < 0)
        std::abort();
}

std::filesystem::path SodiumSecretStore::defaultKeyFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    // Only an absolute XDG_CONFIG_HOME is taken; a relative or empty one falls back to ~/.config.
    if (config && config[0] == '/') {
        base = config;
    } else {
        // Never a shared folder: without a home the password is simply not remembered.
        const std::filesystem::path home = userHome();
        if (home.empty())
            return {};
        base = home / ".config";
    }
    return base / "tonebrook" / "secret.key";
}

std::string SodiumSecretStore::key(bool create) {
    if (keyFile_.empty())
        return {};
    auto userKey = base::readFile(keyFile_);
    // With create false a missing or damaged key yields nothing, so reading never replaces a key.
    if (!userKey || userKey->size() != kUserKeyBytes) {
        if (!create)
            return {};
        std::string fresh(kUserKeyBytes, '\0');
        randombytes_buf(fresh.data(), fresh.size());
        std::error_code ec;
        // symlink_status counts a dangling link as existing, so it goes to replaceFile rather than
        // link().
        if (!std::filesystem::exists(std::filesystem::symlink_status(keyFile_, ec))) {
            if (writeNewKey(keyFile_, fresh)) {
                userKey = fresh;
            } else {
                // Another start may have made it at the same moment.
                userKey = base::readFile(keyFile_);
            }
        } else if (prepareFolder(keyFile_) && base::replaceFile(keyFile_, fresh, true)) {
            // A key file of the wrong size or unreadable is damaged: what it protected is
            // lost anyway, and a new key lets the password be remembered again.
            userKey = fresh;
        }
        sodium_memzero(fresh.data(), fresh.size());
        // A file re-read after another start made it may still be missing or of the wrong size.
        if (!userKey || userKey->size() != kUserKeyBytes)
            return {};
    }
    // A missing machine id file hashes as empty text, leaving the key to depend on the user key
    // alone.
    const std::string machine = base::readFile(machineIdFile_).value_or(std::string());
    std::string derived(crypto_secretbox_KEYBYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(derived.data()), derived.size(),
                       reinterpret_cast<const unsigned char*>(machine.data()), machine.size(),
                       reinterpret_cast<const unsigned char*>(userKey->data()), userKey->size());
    sodium_memzero(userKey->data(), userKey->size());
    return derived;
}

std::string SodiumSecretStore::protect(std::string_view secret) {
    std::string k = key(true);
    if (k.empty())
        return {};
    // For a 5-byte secret: 24 nonce bytes, then 16 MAC bytes and 5 cipher bytes, 45 in all.
    std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nonce,
                          reinterpret_cast<const unsigned char*>(k.data()));
    sodium_memzero(k.data(), k.size());
    return std::string(kPrefix) + base::base64Encode(box);
}

std::optional<std::string> SodiumSecretStore::unprotect(std::string_view text) {
    if (!isProtected(text))
        return std::nullopt;
    const auto box = base::base64Decode(text.substr(kPrefix.size()));
    // Fewer bytes than nonce and MAC cannot hold even an empty secret; the check also keeps the
    // subtractions below from wrapping.
    if (!box || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    std::string k = key(false);
    if (k.empty())
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box->data());
    // A 45-byte box gives 21 cipher bytes and a 5-byte plain text.
    const size_t cipherBytes = box->size() - crypto_secretbox_NONCEBYTES;
    std::string plain(cipherBytes - crypto_secretbox_MACBYTES, '\0');
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                              nonce + crypto_secretbox_NONCEBYTES, cipherBytes, nonce,
                                              reinterpret_cast<const unsigned char*>(k.data()));
    sodium_memzero(k.data(), k.size());
    // Fails when the MAC does not verify: another machine, another user, a replaced key file or
    // altered text.
    if (rc != 0)
        return std::nullopt;
    return plain;
}

bool SodiumSecretStore::isProtected(std::string_view text) const {
    // substr copes with text shorter than the prefix.
    return text.substr(0, kPrefix.size()) == kPrefix;
}

}  // namespace tb::platform
