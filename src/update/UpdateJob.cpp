/*
 * Builds the updater's XML job for the chosen update option and writes it. The option selects a
 * list of images. Each image maps through imageFile to a file under the master or project folder
 * and through Operations to its own values. Every image becomes one Operation element whose other
 * settings are fixed. Writing first settles the two bank files when the job names them, then saves
 * the XML through SafeSave.
 */
#include "update/UpdateJob.h"

#include "common/ProjectXml.h"
#include "common/SafeSave.h"

#include <QDir>
#include <QXmlStreamWriter>

namespace UpdateJob {

namespace {

// Enumerator values index Operations, so the two must stay in the same order.
enum Image { Firmware, WebPages, ParameterBlock, HartBank };

struct ImageOperation {
    const char* startAddress;
    const char* bankType;
    const char* writeCss;
};

const ImageOperation Operations[] = {
    {"0x8000", "1", "1"},  // firmware
    {"0xC0000", "1", "0"}, // web pages
    {"0x07000", "2", "0"}, // parameter block
    {"0x80000", "2", "0"}, // HART bank
};

// An unknown option gives no images, which leaves the Operations element empty and names no files.
QList<Image> imagesOf(int option) {
    switch (option) {
    case FirmwareAndConfiguration:
        return {Firmware, WebPages, ParameterBlock, HartBank};
    case FirmwareOnly:
        return {Firmware, WebPages};
    case ConfigurationOnly:
        return {ParameterBlock, HartBank};
    default:
        return {};
    }
}

QString imageFile(Image image, const Settings& s) {
    switch (image) {
    case Firmware:
        return s.pathMaster + QStringLiteral("/Sim40518.sim");
    case WebPages:
        return s.pathMaster + QStringLiteral("/web_files_hart.bin");
    case ParameterBlock:
        return s.pathProject + QStringLiteral("/bin/bank1.bin");
    case HartBank:
        return s.pathProject + QStringLiteral("/bin/bank2.bin");
    }
    // Reached only for a value outside the enum.
    return QString();
}

// QString values go through ProjectXml's writer; the literal overload writes its Latin-1 text
// directly.
void text(QXmlStreamWriter& xml, const char* name, const QString& value) {
    ProjectXml::writeTextElement(xml, QLatin1String(name), value);
}

void text(QXmlStreamWriter& xml, const char* name, const char* value) {
    xml.writeTextElement(QLatin1String(name), QLatin1String(value));
}

} // namespace

// Lists the same files, in the same order, as the job's Ope_FileName entries, but with separators
// unchanged.
QStringList operationFiles(const Settings& settings) {
    QStringList files;
    for (Image image : imagesOf(settings.option))
        files << imageFile(image, settings);
    return files;
}

QByteArray build(const Settings& settings) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Ethernet_Update"));
    text(xml, "Version", "1000");
    text(xml, "Title", "Velmar - SW40518 Ethernet Update");
    text(xml, "IP_Address_Dev", settings.ipAddress);
    text(xml, "Application_Port", "10000");
    text(xml, "Boot_Port", "2008");
    text(xml, "Boot_Port_Sec", "2007");
    text(xml, "Address_Protection", "0x07800");
    xml.writeStartElement(QStringLiteral("Protections"));
    text(xml, "Protection", "0x20B");
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Operations"));
    const QList<Image> images = imagesOf(settings.option);
    // For FirmwareOnly the loop writes firmware, then web pages; only the second gets
    // Ope_GoToApp_After 1.
    for (int i = 0; i < images.size(); ++i) {
        const Image image = images.at(i);
        const ImageOperation& op = Operations[image];
        xml.writeStartElement(QStringLiteral("Operation"));
        text(xml, "Ope_Protection_Enabled", "");
        text(xml, "Ope_GoToBoot_Before", "0");
        text(xml, "Ope_GoToApp_Before", "0");
        text(xml, "Ope_IP_Address", "");
        text(xml, "Ope_Port", "2008");
        text(xml, "Ope_Port_Sec", "2007");
        text(xml, "Ope_Erase_Memory", "0");
        text(xml, "Ope_FileName", QDir::toNativeSeparators(imageFile(image, settings)));
        text(xml, "Ope_Start_Address", op.startAddress);
        text(xml, "Ope_Memory_Type", "0");
        text(xml, "Ope_Bank_Type", op.bankType);
        // Read-back is the same for every operation in the job.
        text(xml, "Ope_Read_Back", settings.readBack ? "1" : "0");
        text(xml, "Ope_Write_CSS", op.writeCss);
        text(xml, "Ope_Address_CSS", "0x07A00");
        text(xml, "Ope_Command_CSS", "0x02");
        text(xml, "Ope_Write_Internal_Data", "0");
        text(xml, "Ope_WID_Address", "0x07810");
        text(xml, "Ope_WID_Command", "0x02");
        text(xml, "Ope_WID_Data", "0x00, 0x00, 0x00, 0x01");
        // The updater hands control back to the application after the last operation only.
        text(xml, "Ope_GoToApp_After", i == images.size() - 1 ? "1" : "0");
        xml.writeEndElement();
    }
    xml.writeEndElement(); // Operations
    xml.writeEndElement(); // Ethernet_Update
    xml.writeEndDocument();
    return bytes;
}

FileOutcome write(const QString& path, const Settings& settings) {
    // The banks the job names are settled first, so the updater never gets half a pair.
    if (imagesOf(settings.option).contains(ParameterBlock)) {
        for (const Image bank : {ParameterBlock, HartBank}) {
            // The first bank that fails to settle ends the write with its outcome, and no job file
            // is written.
            const FileOutcome settled = SafeSave::settle(imageFile(bank, settings));
            if (!settled)
                return settled;
        }
    }
    // The XML is built in memory and handed whole to SafeSave::write.
    return SafeSave::write(path, build(settings));
}

} // namespace UpdateJob
