#pragma once
#include <QObject>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

/// The settings cipher: turns short secret texts into the Base64 text of their
/// AES-256-CBC cipher text (PKCS#7 padding) and back. The key and the
/// initialisation vector are derived once from the pass phrase, which the
/// machine settings file may set as "Crypto/PassPhrase", and a built-in salt.
/// Equal texts give equal cipher texts. Calls must not overlap (GUI thread).
class VqCryptoUtils final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqCryptoUtils)
public:
    /// The one cipher, created on the first call as a child of the object
    /// setInstanceParent() named (none while it names none or it is gone).
    static VqCryptoUtils *instance();
    /// The parent of the cipher instance() creates next: the application's
    /// static parent, which the application object sets at its start.
    static void setInstanceParent(QObject *parent);
    /// Deletes the cipher, if there is one; the next instance() makes a new one.
    static void destroy();

    /// Base64 text of the cipher text of text's UTF-8 bytes; "" on failure.
    QString encryptText(const QString &text);
    /// The text whose cipher text base64 holds; characters outside the Base64
    /// alphabet are skipped. "" for text that does not decipher (wrong length
    /// or padding); tampered text may also give different text.
    QString decryptText(const QString &base64);

private:
    explicit VqCryptoUtils(QObject *parent);
    ~VqCryptoUtils() override;
    void initCipher();

    EVP_CIPHER_CTX *m_encryptContext = nullptr; // owned; null when the key derivation failed
    EVP_CIPHER_CTX *m_decryptContext = nullptr; // owned; null when the key derivation failed
};
