#include "foundation/VqCryptoUtils.h"

#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"

#include <QPointer>
#include <QSettings>

#include <openssl/evp.h>

#include <vector>

namespace {
// Stored values can only be read by a build, or a machine file, with the same
// pass phrase and salt.
const QString kBuiltInPassPhrase =
    QStringLiteral("l4@KL$r/le:Q4]d8.k(p93Z03^S(foq4H+s=:ky{;uQA0K:b{c[2+}@AG[46@N3I");
const QString kSalt = QStringLiteral("3786f33e-4329-42bb-8509-6a00237f5eba");
const int kKeyDerivationRounds = 5;

QPointer<VqCryptoUtils> s_instance;
QPointer<QObject> s_instanceParent;

QByteArray passPhrase()
{
    // Read directly, past the settings cache: a missing phrase is not seeded
    // into the machine file.
    const QString configured =
        VqSettings::getAppSettings()->value(QStringLiteral("Crypto/PassPhrase"), kBuiltInPassPhrase).toString();
    return (configured.isEmpty() ? kBuiltInPassPhrase : configured).toUtf8();
}

const unsigned char *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

using CipherInit = int (*)(EVP_CIPHER_CTX *, const EVP_CIPHER *, ENGINE *, const unsigned char *,
                           const unsigned char *);
using CipherUpdate = int (*)(EVP_CIPHER_CTX *, unsigned char *, int *, const unsigned char *, int);
using CipherFinal = int (*)(EVP_CIPHER_CTX *, unsigned char *, int *);

// One message through an encryption or a decryption context; empty when a step
// fails (wrong padding or length, for a decryption). The context stays usable.
QByteArray runCipher(EVP_CIPHER_CTX *context, const QByteArray &input, CipherInit init, CipherUpdate update,
                     CipherFinal finish)
{
    // Room for one more block, as OpenSSL requires for padding.
    std::vector<unsigned char> out(size_t(input.size()) + size_t(EVP_CIPHER_CTX_block_size(context)));
    int updateLength = 0;
    int finalLength = 0;
    // No cipher and no key: keep the derived key and restart from the derived
    // IV, so equal texts give equal results.
    if (!init(context, nullptr, nullptr, nullptr, nullptr)
        || !update(context, out.data(), &updateLength, bytesOf(input), int(input.size()))
        || !finish(context, out.data() + updateLength, &finalLength))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(out.data()), updateLength + finalLength);
}
} // namespace

VqCryptoUtils *VqCryptoUtils::instance()
{
    if (!s_instance)
        s_instance = new VqCryptoUtils(s_instanceParent);
    return s_instance;
}

void VqCryptoUtils::setInstanceParent(QObject *parent)
{
    s_instanceParent = parent;
}

void VqCryptoUtils::destroy()
{
    delete s_instance;
}

VqCryptoUtils::VqCryptoUtils(QObject *parent)
    : QObject(parent)
{
    initCipher();
}

VqCryptoUtils::~VqCryptoUtils()
{
    EVP_CIPHER_CTX_free(m_encryptContext);
    EVP_CIPHER_CTX_free(m_decryptContext);
}

void VqCryptoUtils::initCipher()
{
    const QByteArray phrase = passPhrase();
    const QByteArray salt = kSalt.toLatin1(); // EVP_BytesToKey reads its first 8 bytes
    unsigned char key[32];
    unsigned char iv[16];
    const int keyLength = EVP_BytesToKey(EVP_aes_256_cbc(), EVP_sha1(), bytesOf(salt), bytesOf(phrase),
                                         int(phrase.size()), kKeyDerivationRounds, key, iv);
    if (keyLength != int(sizeof key)) {
        qCWarning(lcFoundation) << QStringLiteral("Key size is %1 bits - should be 256 bits").arg(keyLength * 8);
        return;
    }
    m_encryptContext = EVP_CIPHER_CTX_new();
    m_decryptContext = EVP_CIPHER_CTX_new();
    if (!m_encryptContext || !m_decryptContext
        || !EVP_EncryptInit_ex(m_encryptContext, EVP_aes_256_cbc(), nullptr, key, iv)
        || !EVP_DecryptInit_ex(m_decryptContext, EVP_aes_256_cbc(), nullptr, key, iv)) {
        EVP_CIPHER_CTX_free(m_encryptContext);
        EVP_CIPHER_CTX_free(m_decryptContext);
        m_encryptContext = m_decryptContext = nullptr;
    }
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(iv, sizeof iv);
}

QString VqCryptoUtils::encryptText(const QString &text)
{
    if (!m_encryptContext)
        return QString();
    const QByteArray cipher = runCipher(m_encryptContext, text.toUtf8(), EVP_EncryptInit_ex,
                                        EVP_EncryptUpdate, EVP_EncryptFinal_ex);
    return QString::fromLatin1(cipher.toBase64());
}

QString VqCryptoUtils::decryptText(const QString &base64)
{
    if (!m_decryptContext)
        return QString();
    return QString::fromUtf8(runCipher(m_decryptContext, QByteArray::fromBase64(base64.toLatin1()),
                                       EVP_DecryptInit_ex, EVP_DecryptUpdate, EVP_DecryptFinal_ex));
}
