#pragma once

// The fixture of the journey tests: the reference host on a new demo database in a temporary
// directory, installed as the plug-in's provider, with the host's dictionaries library and an ini
// file of the test's own, a message-box recorder and a modal script that must be used up.
// A test that includes it defines HOST_LIBRARY_DIR and links implhost_testdb.
#include "HostServiceProvider.h"
#include "support/ModalScript.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestDatabase.h"

#include <qnfa/Dllinterface.h>
#include <qnfa/ServiceProvider.h>
#include <qnlib/Qniniutils.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

class JourneyHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString why;
        ASSERT_FALSE(database.target().isEmpty()) << database.error().toStdString();
        ASSERT_TRUE(host.open(database.target(), true, &why)) << why.toStdString();
        qnfa::setServiceProvider(&host);
        qnfa::setHostLibraryPath(QStringLiteral(HOST_LIBRARY_DIR));
        qnlib::setIniFilename(dir.filePath(QStringLiteral("host.ini")));
    }
    void TearDown() override
    {
        qnfa::setServiceProvider(nullptr);
        qnlib::setIniFilename(QString());
        EXPECT_EQ(modal.remaining(), 0) << "every scripted dialog was shown";
    }

    QTemporaryDir dir;
    implhost::test::TestDatabase database{dir.filePath(QStringLiteral("host.db"))};
    implhost::HostServiceProvider host;
    MsgBoxRecorder boxes;
    ModalScript modal;
};

} // namespace testsupport
