// The ribbon's background list against the display's colour schemes: entry i
// of the list chooses scheme i of the display, so each entry's name must say
// what that scheme paints, in every language the window ships.
#include DISPLAY_BACKGROUND_HEADER

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>

namespace {

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

enum class Look { Black, White, Grey, Gradient };

// What the four corners (RGB each) paint.
Look lookOf(const float* corners)
{
    bool uniform = true;
    for (int i = 1; i < 12; ++i)
        uniform = uniform && corners[i] == corners[0];
    if (!uniform)
        return Look::Gradient;
    return corners[0] == 0.0f ? Look::Black : corners[0] == 1.0f ? Look::White : Look::Grey;
}

} // namespace

TEST(BackgroundList, EntryNamesSayWhatTheDisplaysSchemesPaint)
{
    // Scheme 0 comes from the display's configuration, the others are fixed.
    BackgroundColours colours;
    const QJsonObject corners = readJson(QStringLiteral(DISPLAY_CONFIG_FILE)).value("BackGroundColor").toObject();
    ASSERT_FALSE(corners.isEmpty());
    const char* keys[4] = {"LB", "RB", "LT", "RT"};
    for (int corner = 0; corner < 4; ++corner) {
        const QStringList rgb = corners.value(keys[corner]).toString().split(QLatin1Char(','));
        ASSERT_EQ(rgb.size(), 3);
        for (int k = 0; k < 3; ++k)
            colours.schemes[0][3 * corner + k] = rgb[k].toFloat();
    }

    const struct {
        const char* language;
        std::array<const char*, 4> words; // black, white, grey, gradient
    } languages[] = {{"en", {"Black", "White", "Grey", "gradient"}}, {"ja", {"黒", "白", "グレー", "グラデーション"}}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.language);
        const QJsonObject list = readJson(QStringLiteral(PANELHOST_INSTALLATION_DIR "/resources/") +
                                          QLatin1String(language.language) + QStringLiteral("/config.json"))
                                     .value("Ribbon")
                                     .toObject()
                                     .value("Meshbench")
                                     .toObject()
                                     .value("BackgroundColorSet")
                                     .toObject();
        // Every entry has a scheme behind it (the display refuses others).
        ASSERT_EQ(list.size(), 4);
        for (int i = 0; i < 4; ++i) {
            const QString name = list.value(QStringLiteral("Color%1").arg(i + 1, 2, 10, QLatin1Char('0'))).toString();
            SCOPED_TRACE(name.toStdString());
            const Look look = lookOf(colours.schemes[i]);
            const QString word = QString::fromUtf8(language.words[static_cast<int>(look)]);
            EXPECT_TRUE(name.contains(word));
            // A plain colour's name names no other colour.
            for (int other = 0; other < 3; ++other)
                if (other != static_cast<int>(look) && look != Look::Gradient) {
                    EXPECT_FALSE(name.contains(QString::fromUtf8(language.words[other])));
                }
        }
    }
}
