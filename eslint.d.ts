// msgscan/eslint (lib/eslint): msgscan's checks as an ESLint plugin for flat config, ESLint 9.15
// and later. The types stand alone, so that a project without ESLint installed still compiles;
// the objects are ESLint's own shapes (a plugin, a language, rules, a flat config).

/** A rule's level as ESLint writes it. */
type RuleLevel = 'off' | 'warn' | 'error';

/** The options every cross-locale rule takes: the base catalogue, relative to ESLint's working directory. */
interface BaseOptions {
  base?: string;
}

declare namespace msgscanEslint {
  /** A rule of the plugin: ESLint's rule object, with the msgscan check it stands for. */
  interface CatalogRule {
    meta: {
      type: 'problem' | 'suggestion';
      docs: { description: string; recommended: boolean };
      fixable?: 'code';
      schema: unknown[];
      defaultOptions: unknown[];
      /** The check's own meta: its id, default severity ('off' for a rule to turn on) and message. */
      msgscan: { id: string; severity: 'error' | 'warning' | 'off'; message: string };
    };
    create(context: unknown): Record<string, (node: unknown) => void>;
  }

  /** The `msgscan/catalog` language's options. */
  interface CatalogLanguageOptions {
    /** 'auto' (the default: detected, a *.arb file being ARB), 'flat', 'nested', 'messages' or 'arb'. */
    layout?: 'auto' | 'flat' | 'nested' | 'messages' | 'arb';
    /** The separator of a nested key's names (default '.'). */
    separator?: string;
    /** The placeholder syntax (default: the msgscan configuration's, else 'auto'); 'none' reads none. */
    placeholders?: 'auto' | 'icu' | 'i18next' | 'vue' | 'messages' | 'none';
  }

  interface CatalogLanguage {
    fileType: 'text';
    lineStart: 1;
    columnStart: 0;
    nodeTypeKey: 'type';
    visitorKeys: Record<string, string[]>;
    defaultLanguageOptions: CatalogLanguageOptions;
    validateLanguageOptions(options: CatalogLanguageOptions): void;
    parse(file: unknown, context: { languageOptions: CatalogLanguageOptions }): { ok: true; ast: unknown };
    createSourceCode(file: unknown, input: { ok: true; ast: unknown }, context: { languageOptions: CatalogLanguageOptions }): unknown;
  }

  /** A flat config object as the plugin's configs give it. */
  interface FlatConfig {
    name: string;
    files: string[];
    plugins: Record<string, Plugin>;
    language: 'msgscan/catalog';
    rules: Record<string, RuleLevel | [RuleLevel, ...unknown[]]>;
  }

  interface Plugin {
    meta: { name: string; version: string };
    languages: { catalog: CatalogLanguage };
    rules: Record<string, CatalogRule>;
    configs: { recommended: FlatConfig };
  }

  /** The options of a cross-locale rule (missing-key also takes `fix`). */
  type CrossLocaleOptions = BaseOptions;
  /** missing-key's options: `fix` adds the missing keys with the base's value or an empty one. */
  interface MissingKeyOptions extends BaseOptions {
    fix?: 'base' | 'empty';
  }
  /** sort-keys's options: by key (the default), or in the base's order. */
  interface SortKeysOptions extends BaseOptions {
    order?: 'key' | 'base';
  }
}

declare const msgscanEslint: msgscanEslint.Plugin;
export = msgscanEslint;
