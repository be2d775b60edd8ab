-- Reference data side database; its tables come with the lookups that read it.
PRAGMA application_id = 1413827661;
PRAGMA user_version = 1;
PRAGMA journal_mode = WAL;
