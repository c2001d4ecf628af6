#include "core/prefs/PreferenceManager.h"

#include "core/OutsideNumber.h"
#include "core/OutsideXml.h"

#include <juce_events/juce_events.h>

#include <cstring>

namespace parv
{
namespace
{
    /** Whether an element, or one inside it, follows text among its siblings. The properties
        file's reader writes a value held as an element back out as single-line text, and the
        framework's writer then indents such an element and writes a line end it has none of (a
        null pointer). */
    bool hasElementAfterText (const juce::XmlElement& element)
    {
        bool afterText = false;

        for (auto* child : element.getChildIterator())
        {
            if (child->isTextElement())
            {
                afterText = true;
                continue;
            }

            if (afterText || hasElementAfterText (*child))
                return true;
        }

        return false;
    }

    /** The framework's reader takes the file's own bytes: a file it would fail on is never
        handed to it, and counts as one that cannot be parsed. */
    bool isSafeToParse (const juce::File& file)
    {
        juce::MemoryBlock bytes;

        if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
            return true;

        // The framework's reader tries its two binary forms before XML, one of them compressed
        // without a bound on what it expands to, and takes whatever strings such a file holds.
        // The file is only ever written as XML: one in either form is not ours.
        if (bytes.getSize() >= 4
            && (std::memcmp (bytes.getData(), "PROP", 4) == 0 || std::memcmp (bytes.getData(), "CPRP", 4) == 0))
            return false;

        // The text as the framework's reader sees it: UTF-16 after its byte order mark,
        // otherwise the bytes themselves.
        const auto* raw = static_cast<const char*> (bytes.getData());
        const bool utf16 = bytes.getSize() >= 2
                        && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (raw)
                            || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (raw));
        const auto text = utf16 ? juce::String::createStringFromData (raw, static_cast<int> (bytes.getSize())) : bytes.toString();
        const bool safe = utf16 ? isSafeOutsideXml (text.toRawUTF8(), text.getNumBytesAsUTF8())
                                : isSafeOutsideXml (raw, bytes.getSize());

        if (! safe)
            return false;

        // Safe to parse now; parsed from its text alone, as the framework would.
        const auto root = juce::XmlDocument (text).getDocumentElement();

        if (root == nullptr)
            return true;

        for (auto* value : root->getChildIterator())
        {
            if (auto* held = value->getFirstChildElement(); held != nullptr && hasElementAfterText (*held))
                return false;

            // Saving the file parses every value's text as XML again, to store XML as elements.
            const auto valueText = value->getStringAttribute ("val");

            if (! isSafeOutsideXml (valueText.toRawUTF8(), valueText.getNumBytesAsUTF8()))
                return false;
        }

        return true;
    }
} // namespace

PreferenceManager::PreferenceManager (const ProductInfo& productInfo)
    : options (getStorageOptions (productInfo)),
      fileOnDisk (options.getDefaultFile())
{
    getFile();
}

PreferenceManager::~PreferenceManager()
{
    if (! opened)
        return;

    const juce::MessageManagerLock lock;
    userFile->removeChangeListener (this);
    userFile->saveIfNeeded();
    userFile.reset();
}

juce::PropertiesFile* PreferenceManager::getFile()
{
    if (! opened)
    {
        if (! isSafeToParse (fileOnDisk))
            return nullptr;

        // The host may build the plug-in off the message thread; the file's broadcaster is not
        // thread-safe.
        const juce::MessageManagerLock lock;

        if (! opened)
        {
            // The user's file alone: the framework's application properties would also open
            // and read an all-users file, unchecked, as a fallback for absent keys.
            userFile = std::make_unique<juce::PropertiesFile> (options);
            userFile->addChangeListener (this);
            opened = true;
        }
    }

    return userFile.get();
}

juce::PropertiesFile::Options PreferenceManager::getStorageOptions (const ProductInfo& productInfo)
{
    juce::PropertiesFile::Options options;
    options.applicationName = productInfo.getProductName();
    options.filenameSuffix = ".settings";
    options.folderName = productInfo.getCompanyName() + "/" + productInfo.getProductName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

   #if JUCE_LINUX || JUCE_BSD
    // Here the framework would put the folder straight into the home folder; keep it in the
    // application-data folder, beside the presets, as on the other platforms.
    options.folderName = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                             .getChildFile (options.folderName)
                             .getFullPathName();
   #endif

    return options;
}

bool PreferenceManager::reread()
{
    auto* file = getFile();

    // Also when the file has been replaced since it was opened.
    if (file == nullptr || ! isSafeToParse (fileOnDisk))
        return false;

    const juce::ScopedLock sl (file->getLock());

    // The framework's reload only adds what it finds, so start empty: a value or a whole file
    // removed meanwhile then reads as absent rather than as the last value seen.
    file->getAllProperties().clear();
    return file->reload();
}

double PreferenceManager::getDouble (juce::String key, double defaultValue)
{
    auto* file = getFile();

    if (file == nullptr)
        return defaultValue;

    const juce::ScopedLock sl (file->getLock());

    if (! reread())
        return defaultValue;

    // As the file would read it (keys in their case, no fallback), without the reader's overflow.
    const auto& values = file->getAllProperties();
    const auto index = values.getAllKeys().indexOf (key);
    return index >= 0 ? readOutsideNumber (values.getAllValues()[index]) : defaultValue;
}

juce::String PreferenceManager::getString (juce::String key, juce::String defaultValue)
{
    auto* file = getFile();

    if (file == nullptr)
        return defaultValue;

    const juce::ScopedLock sl (file->getLock());
    return reread() ? file->getValue (key, defaultValue) : defaultValue;
}

void PreferenceManager::setDouble (juce::String key, double value)
{
    store (key, value);
}

void PreferenceManager::setString (juce::String key, juce::String value)
{
    store (key, value);
}

void PreferenceManager::store (const juce::String& key, const juce::var& value)
{
    auto* file = getFile();

    if (file == nullptr)
        return;

    const juce::ScopedLock sl (file->getLock());

    // The whole file is rewritten, so start from what is stored now: otherwise a value written
    // by another instance since our last read would be put back to its old text. A file that
    // cannot be parsed is left as it is.
    if (! reread())
        return;

    // Changes only when the text differs; the file then broadcasts asynchronously.
    file->setValue (key, value);
    file->saveIfNeeded();
}

void PreferenceManager::addListener (IPreferenceManagerListener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void PreferenceManager::removeListener (IPreferenceManagerListener* listener)
{
    if (listener != nullptr)
        listeners.remove (listener);
}

void PreferenceManager::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Over a copy, so that a listener may remove itself, or another, while it is called.
    const auto registered = listeners.getListeners();

    for (auto* listener : registered)
        if (listeners.contains (listener))
            listener->preferencesChanged();
}
} // namespace parv
