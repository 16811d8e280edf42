#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The numbered table of user-interface texts: 2800 English defaults that a language file
// (name + ".lng" in the LANGUAGE folder) can replace by index.
class LangTexts {
public:
    static constexpr int Capacity = 2800;
    // A language file is read only up to this size (the shipped ones are about 100 KB).
    static constexpr qint64 MaxLanguageFileSize = 16 * 1024 * 1024;

    // Empties the table and appends the 2800 English defaults in index order.
    void Set_Default_Texts();

    // Applies one language file to the table, line by line:
    //   STR12 = Hello            -> text 12 becomes "Hello"
    //   STR12=Hello              -> text 1 becomes "Hello" (one separator before "=" is cut)
    //   STR5 = Hello /#/ remark  -> text 5 becomes "Hello"
    //   STR5 = ¶ Hello ¶         -> text 5 becomes " Hello "
    //   str12 = x, STR2800 = x   -> ignored
    // A byte-order mark selects UTF-8 or UTF-16; without one the file is Windows-1252.
    // Returns false when the file cannot be read (the table is then unchanged), with the
    // reason: the system's, or that it is no regular file or larger than MaxLanguageFileSize.
    bool Read_Language_File(const QString& fileName, QString* reason = nullptr);

    // Applies language-file text already decoded.
    void applyLanguageText(const QString& content);

    // The indices that language-file text sets, read line by line as applyLanguageText does:
    // "STR5 = Hallo" and "STR5 = ¶¶" set 5; "STR5 = ", "str5 = x" and "STR2800 = x" set nothing.
    static QSet<int> indicesSetBy(const QString& content);
    // The same for a file; false when it cannot be read, with the reason as for
    // Read_Language_File.
    static bool indicesSetByFile(const QString& fileName, QSet<int>* indices,
                                 QString* reason = nullptr);
    // The indices whose English default is not blank and that indices does not hold, ascending:
    // what a translator still has to do.
    static QList<int> untranslated(const QSet<int>& indices);

    // The text of index i; an index outside the table gives an empty text.
    QString at(int i) const;
    QString operator[](int i) const { return at(i); }
    int size() const { return int(m_texts.size()); }
    bool isEmpty() const { return m_texts.isEmpty(); }
    void clear() { m_texts.clear(); }
    bool operator==(const LangTexts& other) const { return m_texts == other.m_texts; }

    // Decodes the bytes of a language file by its byte-order mark (Windows-1252 without one).
    static QString decodeLanguageFile(const QByteArray& bytes);

    // The defaults written as a language file that reads back to the same table.
    static QByteArray defaultsAsLanguageFile();

private:
    // The bytes of a language file within the bounds; false with the reason otherwise.
    static bool readLanguageBytes(const QString& fileName, QByteArray& bytes, QString* reason);

    QStringList m_texts;
};

// Rebuilds texts for languageName: the defaults, then pathLanguage/languageName.lng when it
// exists, otherwise languageName becomes "English" and English.lng is applied when present.
void Load_Language(LangTexts& texts, const QString& pathLanguage, QString& languageName);
